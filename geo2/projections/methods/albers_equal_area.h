// The Albers conic equal-area projection (EPSG 9822): a cone of two standard parallels on which areas keep
// their size, with the reverse latitude found from the authalic latitude by iteration.
#pragma once

#include "geo2/projections/base/map_projection.h"
#include "geo2/projections/base/reverse_projection.h"

#include <array>

namespace Vek::geo2
{
class albers_equal_area : public map_projection
{
public:
    albers_equal_area() { update(); }
    albers_equal_area(const datum_ellipsoid& shape_value, const point2& origin_value,
                      const point2& false_origin_value, double k, double standard_parallel_1,
                      double standard_parallel_2);
    albers_equal_area(const albers_equal_area&) = default;

    // Throws undefined_result for a degenerate cone and for a point whose radius is not real.
    point3 apply(const point3& input) const override;
    std::unique_ptr<transform> clone() const override { return std::make_unique<albers_equal_area>(*this); }
    std::unique_ptr<transform> inverse() const override;
    coordinate_type_t source_type() const override { return coordinate_type::geographic_radians; }
    coordinate_type_t target_type() const override { return coordinate_type::projected_metres; }
    int32_t method_code() const override { return 9822; }
    uint32_t tag() const override { return make_tag("faea"); }
    bool is_conformal() const override { return false; }
    void update() override;
    bool affects(parameter_id id) const override;

    // Authalic q at the pole, cone constant, the Guidance Note's C, a / n and the radius of the parallel
    // of the false origin before the axis factors; all 0 for a degenerate cone.
    double q_pole = 0.0;
    double n = 0.0;
    double c = 0.0;
    double a_over_n = 0.0;
    double rho0 = 0.0;
    // q as s (a0 + a1 s^2 + ... ) in s = sin(phi): the logarithm and the two divisions of its closed form
    // folded into one polynomial; empty (all 0) for an eccentricity too large for the series to close.
    std::array<double, 10> q_series{};

protected:
    std::string fixed_method_name() const override { return "Albers Conic Equal Area"; }
    point3 reverse_apply(const point3& input) const;
    bool degenerate() const;
    double q_of(double phi) const;
};

class reverse_albers_equal_area : public reverse_projection<albers_equal_area>
{
public:
    using reverse_projection::reverse_projection;
    std::unique_ptr<transform> clone() const override
    {
        return std::make_unique<reverse_albers_equal_area>(*this);
    }
};
} // namespace Vek::geo2
