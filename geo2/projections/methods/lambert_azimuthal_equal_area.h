// The Lambert azimuthal equal-area projection (EPSG 9820) on the ellipsoid, in its oblique aspect and its
// north and south polar aspects, through the authalic sphere.
#pragma once

#include "geo2/projections/base/map_projection.h"
#include "geo2/projections/base/reverse_projection.h"

namespace Vek::geo2
{
class lambert_azimuthal_equal_area : public map_projection
{
public:
    enum class aspect_t : int32_t
    {
        oblique,
        north_polar,
        south_polar
    };

    lambert_azimuthal_equal_area() { update(); }
    lambert_azimuthal_equal_area(const datum_ellipsoid& shape_value, const point2& origin_value,
                                 const point2& false_origin_value, double k);
    lambert_azimuthal_equal_area(const lambert_azimuthal_equal_area&) = default;

    point3 apply(const point3& input) const override;
    std::unique_ptr<transform> clone() const override
    {
        return std::make_unique<lambert_azimuthal_equal_area>(*this);
    }
    std::unique_ptr<transform> inverse() const override;
    coordinate_type_t source_type() const override { return coordinate_type::geographic_radians; }
    coordinate_type_t target_type() const override { return coordinate_type::projected_metres; }
    int32_t method_code() const override { return 9820; }
    uint32_t tag() const override { return make_tag("flea"); }
    bool is_conformal() const override { return false; }
    void update() override;
    bool affects(parameter_id id) const override;

    // Authalic q at the pole, radius of the authalic sphere and its reciprocal's half, the Guidance Note's
    // D, and the authalic latitude of the origin.
    double q_pole = 0.0;
    double rq = 0.0;
    double half_over_rq = 0.0;
    double d = 0.0;
    double sin_beta0 = 0.0;
    double cos_beta0 = 1.0;
    // Polar within 2e-5 rad of a pole.
    aspect_t aspect = aspect_t::oblique;

protected:
    std::string fixed_method_name() const override { return "Lambert Azimuthal Equal Area"; }
    point3 reverse_apply(const point3& input) const;
};

class reverse_lambert_azimuthal_equal_area : public reverse_projection<lambert_azimuthal_equal_area>
{
public:
    using reverse_projection::reverse_projection;
    std::unique_ptr<transform> clone() const override
    {
        return std::make_unique<reverse_lambert_azimuthal_equal_area>(*this);
    }
};
} // namespace Vek::geo2
