// The base of every map projection: a transform (geographic to projected or back) that is at once its own
// projection definition, with the grid convergence and scale factors computed numerically from its forward
// and reverse conversions and from geodesics on its ellipsoid.
#pragma once

#include "geo2/operations/errors/geo_errors.h"
#include "geo2/operations/transforms/transform.h"
#include "geo2/projections/items/projection_item.h"
#include "geo2/projections/math/geodesics.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>

namespace Vek::geo2
{
// Why a reverse conversion refuses a grid point that is a number: no point of the ellipsoid projects there.
inline constexpr const char* beyond_pole_message =
    "the point is off the map: its latitude would lie beyond a pole";
inline constexpr const char* not_projected_message =
    "the point is off the map: no point of the ellipsoid projects onto it";

// The transform side of a projection. The transform's and the method item's method_name share one
// signature; this keeps the transform's answer, the class's fixed name, apart from the stored one.
class projection_transform : public transform
{
public:
    std::string method_name() const final { return fixed_method_name(); }

protected:
    projection_transform() = default;
    projection_transform(const projection_transform&) = default;
    projection_transform& operator=(const projection_transform&) = default;

    virtual std::string fixed_method_name() const { return {}; }
};

class map_projection : public projection_transform, public projection_item
{
public:
    ~map_projection() override = default;

    // Both answer the class's fixed method name, whichever base a caller holds.
    using projection_transform::method_name;
    std::string stored_method_name() const { return projection_item::method_name(); }

    // Geographic input points (longitude, latitude) whatever the direction; radians.
    virtual double line_convergence(const geo_point& g1, const geo_point& g2) const;
    virtual double convergence(const geo_point& g) const;
    // Scale along grid x and along grid y.
    virtual std::pair<double, double> scale_factors(const geo_point& g) const;
    virtual double line_scale_factor(const geo_point& g1, const geo_point& g2) const;
    virtual bool is_conformal() const = 0;
    virtual bool is_utm() const { return false; }
    virtual bool is_ups() const { return false; }

    // The axis factors, or with inverse their reciprocals; inline, as every point of every projection passes.
    point3 scale_axes(const point3& p, bool inverse) const
    {
        const point3& f = inverse ? reciprocal_axis_factors : axis_factors;
        return {p[0] * f[0], p[1] * f[1], p[2] * f[2]};
    }
    point3 shift_false_origin(const point3& p, bool remove) const
    {
        const double sign = remove ? -1.0 : 1.0;
        return {p[0] + sign * false_origin[0], p[1] + sign * false_origin[1], p[2]};
    }
    // The geographic point a reverse conversion found, with a latitude a rounding step past a pole put on
    // the pole; throws undefined_result for the input when the latitude lies beyond a pole or either
    // angle is not a number, so that no grid point off the ellipsoid comes back as a position.
    static point3 checked_geographic(const point3& result, const point3& input);
    // How far, in metres, the forward of a reverse answer may land from the grid point it came from: a
    // millimetre where the method is closed or iterated to its end, more where its series leave their own
    // round trip short. Beyond it the answer is another grid point's, or none, and the reverse refuses it.
    virtual double round_trip_tolerance(const point3& grid) const;
    // The reverse answer for a grid point, or undefined_result for the grid point unless the forward takes
    // the answer back onto it.
    template <class FORWARD>
    point3 confirmed_answer(const point3& answer, const point3& grid, const FORWARD& forward) const
    {
        point3 again;
        try
        {
            again = forward(answer);
        }
        catch (const undefined_result&)
        {
            throw undefined_result(not_projected_message, grid);
        }
        if (!(std::hypot(again[0] - grid[0], again[1] - grid[1]) <= round_trip_tolerance(grid)))
            throw undefined_result(not_projected_message, grid);
        return answer;
    }

protected:
    map_projection() = default;
    map_projection(const datum_ellipsoid& shape_value, const point2& origin_value,
                   const point2& false_origin_value, double k)
        : projection_item(shape_value, origin_value, false_origin_value, k)
    {
    }
    map_projection(const datum_sphere& shape_value, const point2& origin_value,
                   const point2& false_origin_value, double k)
        : projection_item(shape_value, origin_value, false_origin_value, k)
    {
    }
    map_projection(const map_projection&) = default;
    map_projection& operator=(const map_projection& other)
    {
        projection_item::operator=(other);
        return *this;
    }

    std::string own_method_name() const override { return fixed_method_name(); }
    int32_t own_method_code() const override { return method_code(); }

    // The forward projection of this one: itself, its inverse, or null when neither direction is
    // geographic to projected. The holder keeps the inverse alive.
    const transform* forward_projection(std::unique_ptr<transform>& holder) const;
    // (k, h): along the parallel (unless only the meridian is asked for) and along the meridian.
    std::pair<double, double> conformal_scale_factors(const transform& forward, const geo_point& g,
                                                      bool meridian_only) const;
    double line_scale(const transform& forward, const geo_point& g1, const geo_point& g2) const;
};

// Copies of a projection as the transform interface returns them.
template <class T> std::unique_ptr<transform> copy_projection(const map_projection& source)
{
    return std::make_unique<T>(static_cast<const T&>(source));
}
} // namespace Vek::geo2
