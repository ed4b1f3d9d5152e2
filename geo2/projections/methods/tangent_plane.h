// The local tangent plane: east, north and up from an origin on the ellipsoid, shifted by the false origin,
// turned by the rectified grid angle and scaled, as one chain of geocentric and affine steps.
#pragma once

#include "geo2/operations/transforms/combine.h"
#include "geo2/projections/base/map_projection.h"

namespace Vek::geo2
{
class tangent_plane : public map_projection
{
public:
    tangent_plane() { tangent_plane::update(); }
    // Origin (longitude, latitude) at the height origin_height; the grid turns by rotation about the up axis.
    tangent_plane(const datum_ellipsoid& shape_value, const point2& origin_value,
                  const point2& false_origin_value, double k, double origin_height, double rotation);
    tangent_plane(const tangent_plane&) = default;

    point3 apply(const point3& input) const override { return chain.apply(input); }
    std::unique_ptr<transform> clone() const override { return std::make_unique<tangent_plane>(*this); }
    std::unique_ptr<transform> inverse() const override;
    coordinate_type_t source_type() const override { return coordinate_type::geographic_radians; }
    coordinate_type_t target_type() const override { return coordinate_type::projected_metres; }
    int32_t method_code() const override { return 9995; }
    uint32_t tag() const override { return make_tag("ftan"); }
    double line_convergence(const geo_point&, const geo_point&) const override { return rotation(); }
    double convergence(const geo_point&) const override { return rotation(); }
    double line_scale_factor(const geo_point&, const geo_point&) const override { return scale_factor; }
    bool is_conformal() const override { return true; }
    void update() override;
    // The false origin too: the chain subtracts it, so a new one must rebuild the chain.
    bool affects(parameter_id id) const override;

    double rotation() const { return further(parameter_id::rectified_grid_angle); }
    double origin_height() const { return further(parameter_id::origin_height); }

    point3 geocentric_origin{0.0, 0.0, 0.0};

protected:
    std::string fixed_method_name() const override { return "Tangent Plane"; }

    combine chain;
};

class reverse_tangent_plane : public tangent_plane
{
public:
    reverse_tangent_plane() { reverse_tangent_plane::update(); }
    reverse_tangent_plane(const datum_ellipsoid& shape_value, const point2& origin_value,
                          const point2& false_origin_value, double k, double origin_height, double rotation);
    explicit reverse_tangent_plane(const tangent_plane& forward);
    reverse_tangent_plane(const reverse_tangent_plane&) = default;

    std::unique_ptr<transform> clone() const override
    {
        return std::make_unique<reverse_tangent_plane>(*this);
    }
    std::unique_ptr<transform> inverse() const override;
    coordinate_type_t source_type() const override { return coordinate_type::projected_metres; }
    coordinate_type_t target_type() const override { return coordinate_type::geographic_radians; }
    int32_t method_code() const override { return -9995; }
    uint32_t tag() const override { return make_tag("rtan"); }
    void update() override;
};
} // namespace Vek::geo2
