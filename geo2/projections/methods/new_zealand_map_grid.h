// The New Zealand Map Grid (EPSG 9811): a conformal complex polynomial of the isometric latitude and
// longitude differences from the grid's origin, with its reverse found by Newton steps.
#pragma once

#include "geo2/projections/base/map_projection.h"
#include "geo2/projections/base/reverse_projection.h"

#include <complex>

namespace Vek::geo2
{
// The grid's defining value of a parameter (degrees for the origin), 0 for a parameter it does not use.
double nzmg_default_parameter(projection_parameter_id_t id);

class new_zealand_map_grid : public map_projection
{
public:
    // The defining grid: International 1924, origin 41 S 173 E, false origin (2510000, 6023150).
    new_zealand_map_grid();
    new_zealand_map_grid(const datum_ellipsoid& shape_value, const point2& origin_value,
                         const point2& false_origin_value, double k);
    new_zealand_map_grid(const new_zealand_map_grid&) = default;

    point3 apply(const point3& input) const override;
    std::unique_ptr<transform> clone() const override
    {
        return std::make_unique<new_zealand_map_grid>(*this);
    }
    std::unique_ptr<transform> inverse() const override;
    coordinate_type_t source_type() const override { return coordinate_type::geographic_radians; }
    coordinate_type_t target_type() const override { return coordinate_type::projected_metres; }
    int32_t method_code() const override { return 9811; }
    uint32_t tag() const override { return make_tag("fnzm"); }
    bool is_conformal() const override { return true; }
    void update() override {}
    bool affects(parameter_id) const override { return false; }

    // One Newton step towards the zeta whose polynomial is the grid point z (both over a); throws
    // undefined_result where the polynomial's derivative vanishes and the step has no direction.
    static std::complex<double> newton_step(std::complex<double> z, std::complex<double> zeta);

    // The published latitude series and its reverse part by 3.5 mm 1,000 km from the origin and by
    // 7 mm at 1,500 km: held to a hundred-millionth of the distance from it.
    double round_trip_tolerance(const point3& grid) const override;

protected:
    std::string fixed_method_name() const override { return "New Zealand Map Grid"; }
    // Two Newton steps, as published; throws undefined_result where they have not settled, far from New
    // Zealand, where the series hold no answer.
    point3 reverse_apply(const point3& input) const;
};

class reverse_new_zealand_map_grid : public reverse_projection<new_zealand_map_grid>
{
public:
    using reverse_projection::reverse_projection;
    std::unique_ptr<transform> clone() const override
    {
        return std::make_unique<reverse_new_zealand_map_grid>(*this);
    }
};
} // namespace Vek::geo2
