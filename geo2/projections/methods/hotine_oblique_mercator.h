// The Hotine oblique Mercator projection on the ellipsoid: variant A (EPSG 9812, grid origin at the natural
// origin), variant B (EPSG 9815, at the projection centre) and the Swiss oblique cylindrical projection
// (EPSG 9814, variant B with the initial line due east).
#pragma once

#include "geo2/projections/base/map_projection.h"
#include "geo2/projections/base/reverse_projection.h"

namespace Vek::geo2
{
class hotine_oblique_mercator : public map_projection
{
public:
    hotine_oblique_mercator() { update(); }
    // Variant A: the false origin is that of the natural origin.
    hotine_oblique_mercator(const datum_ellipsoid& shape_value, const point2& centre,
                            const point2& false_origin_value, double k, double azimuth_value,
                            double rectified_grid_angle_value);
    // Variant B, or the Swiss variant for an initial line due east: the grid values at the centre.
    hotine_oblique_mercator(const datum_ellipsoid& shape_value, const point2& centre,
                            double easting_at_centre, double northing_at_centre, double k,
                            double azimuth_value, double rectified_grid_angle_value);
    hotine_oblique_mercator(const hotine_oblique_mercator&) = default;

    point3 apply(const point3& input) const override;
    std::unique_ptr<transform> clone() const override
    {
        return std::make_unique<hotine_oblique_mercator>(*this);
    }
    std::unique_ptr<transform> inverse() const override;
    coordinate_type_t source_type() const override { return coordinate_type::geographic_radians; }
    coordinate_type_t target_type() const override { return coordinate_type::projected_metres; }
    int32_t method_code() const override;
    uint32_t tag() const override { return make_tag("fhom"); }
    bool is_conformal() const override { return true; }
    // Conformal: the mean of the numeric pair.
    std::pair<double, double> scale_factors(const geo_point& g) const override;
    void update() override;
    bool affects(parameter_id id) const override;

    // A': the EPSG constant A over B and the scale on the initial line.
    double radius_factor = 0.0;
    double b_constant = 0.0;
    double h_constant = 0.0;
    double sin_gamma0 = 0.0, cos_gamma0 = 1.0;
    double sin_gamma_c = 0.0, cos_gamma_c = 1.0;
    // u of the projection centre, in metres of the (u, v) system; 0 for variant A.
    double centre_offset = 0.0;
    double natural_longitude = 0.0;

protected:
    std::string fixed_method_name() const override;
    point3 reverse_apply(const point3& input) const;

private:
    void mark_oblique_parameters();
};

class reverse_hotine_oblique_mercator : public reverse_projection<hotine_oblique_mercator>
{
public:
    using reverse_projection::reverse_projection;
    std::unique_ptr<transform> clone() const override
    {
        return std::make_unique<reverse_hotine_oblique_mercator>(*this);
    }
};
} // namespace Vek::geo2
