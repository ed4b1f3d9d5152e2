// The American polyconic projection (EPSG 9818): each parallel a circle of its own cone, true to scale
// along the central meridian, every meridian drawn (EPSG Guidance Note 7-2, as PROJ's poly).
#pragma once

#include "geo2/projections/base/map_projection.h"
#include "geo2/projections/base/reverse_projection.h"

#include <array>

namespace Vek::geo2
{
class american_polyconic : public map_projection
{
public:
    american_polyconic() { update(); }
    american_polyconic(const datum_ellipsoid& shape_value, const point2& origin_value,
                       const point2& false_origin_value, double k);
    american_polyconic(const american_polyconic&) = default;

    point3 apply(const point3& input) const override;
    std::unique_ptr<transform> clone() const override { return std::make_unique<american_polyconic>(*this); }
    std::unique_ptr<transform> inverse() const override;
    coordinate_type_t source_type() const override { return coordinate_type::geographic_radians; }
    coordinate_type_t target_type() const override { return coordinate_type::projected_metres; }
    int32_t method_code() const override { return 9818; }
    uint32_t tag() const override { return make_tag("fapc"); }
    bool is_conformal() const override { return false; }
    void update() override;
    bool affects(parameter_id id) const override;

    // The meridian arc over a, and its derivative in latitude.
    double arc_over_a(double phi) const;
    double arc_over_a_derivative(double phi) const;
    // The latitude whose meridian arc over a is the given one, up to the pole's.
    double latitude_of_arc_over_a(double arc) const;
    // The arc over a where the sine and cosine of 2φ are at hand.
    double arc_over_a(double phi, double sin_2phi, double cos_2phi) const;

    double origin_arc = 0.0;
    // c0 to c8 of the arc to e^8; d0 to d8 of its derivative.
    std::array<double, 5> arc_coefficients{};
    std::array<double, 5> derivative_coefficients{};

protected:
    std::string fixed_method_name() const override { return "Polyconic"; }
    // Throws undefined_result where the grid point has no latitude off the equator to divide by, where the
    // latitude's iteration does not settle, or where the point lies beyond the reach of the projection.
    point3 reverse_apply(const point3& input) const;
    // The reverse by the meridian arc's iteration; by a search of the latitudes where that does not land.
    point3 iterated(const point3& input) const;
    point3 single_root(const point3& input) const;
    // Whether the forward takes the answer back onto the grid point.
    bool lands(const point3& answer, const point3& grid) const;
};

class reverse_american_polyconic : public reverse_projection<american_polyconic>
{
public:
    using reverse_projection::reverse_projection;
    std::unique_ptr<transform> clone() const override
    {
        return std::make_unique<reverse_american_polyconic>(*this);
    }
};
} // namespace Vek::geo2
