// The Cassini-Soldner projection (EPSG 9806): the fifth-order expansions about the central meridian, with
// points beyond a quarter turn of longitude taken over the pole.
#pragma once

#include "geo2/projections/base/map_projection.h"
#include "geo2/projections/base/reverse_projection.h"

#include <array>

namespace Vek::geo2
{
class cassini_soldner : public map_projection
{
public:
    cassini_soldner() { update(); }
    cassini_soldner(const datum_ellipsoid& shape_value, const point2& origin_value,
                    const point2& false_origin_value, double k);
    cassini_soldner(const cassini_soldner&) = default;

    // Throws undefined_result a quarter turn from the central meridian, where the expansions break down.
    point3 apply(const point3& input) const override;
    std::unique_ptr<transform> clone() const override { return std::make_unique<cassini_soldner>(*this); }
    std::unique_ptr<transform> inverse() const override;
    coordinate_type_t source_type() const override { return coordinate_type::geographic_radians; }
    coordinate_type_t target_type() const override { return coordinate_type::projected_metres; }
    int32_t method_code() const override { return 9806; }
    uint32_t tag() const override { return make_tag("fcas"); }
    bool is_conformal() const override { return false; }
    void update() override;
    bool affects(parameter_id id) const override;

    // The meridian arc by the series in e (to e^8) and the footpoint latitude of an arc (in n, to n^5).
    double arc_of_latitude(double phi) const;
    double latitude_of_arc(double arc) const;
    // The fifth-order series part from each other by millimetres 200 km from the central meridian and by
    // metres at 1,000 km; a thousandth of the distance from it holds them wherever they still answer the
    // same point, and refuses the far field where the reverse lands hundreds of kilometres off.
    double round_trip_tolerance(const point3& grid) const override;

    double origin_arc = 0.0;
    // A0, A2, A4, A6 and A8 of the arc; F2, F4, F6 and F8 of the footpoint.
    std::array<double, 5> arc_coefficients{};
    std::array<double, 4> footpoint_coefficients{};

protected:
    std::string fixed_method_name() const override { return "Cassini Soldner"; }
    point3 reverse_apply(const point3& input) const;
    // The reverse series' answer taken onto the grid point by the forward.
    point3 refined(const point3& series, const point3& grid) const;
};

class reverse_cassini_soldner : public reverse_projection<cassini_soldner>
{
public:
    using reverse_projection::reverse_projection;
    std::unique_ptr<transform> clone() const override
    {
        return std::make_unique<reverse_cassini_soldner>(*this);
    }
};
} // namespace Vek::geo2
