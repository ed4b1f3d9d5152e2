#include "geo2/projections/methods/lambert_azimuthal_equal_area.h"

#include "geo2/operations/errors/geo_errors.h"
#include "geo2/projections/math/projection_math.h"

#include <algorithm>
#include <cmath>

namespace Vek::geo2
{
namespace
{
using id_t = projection_parameter_id_t;

// Rounding can carry a sine just past 1 at the poles and at the antipode.
double clamped_asin(double s)
{
    return std::asin(std::clamp(s, -1.0, 1.0));
}

// Within about 90 m of the antipode of an oblique map the whole rim is one point: the direction, and so the
// result, is lost in rounding. A polar map takes its direction from the longitude alone and keeps it.
constexpr double antipode_tolerance = 1e-10;

// A radius past the map's rim by more than rounding belongs to no point of the ellipsoid.
constexpr double rim_tolerance = 1e-12;
} // namespace

lambert_azimuthal_equal_area::lambert_azimuthal_equal_area(const datum_ellipsoid& shape_value,
                                                           const point2& origin_value,
                                                           const point2& false_origin_value, double k)
    : map_projection(shape_value, origin_value, false_origin_value, k)
{
    mark_origin_parameters(k);
    lambert_azimuthal_equal_area::update();
}

void lambert_azimuthal_equal_area::update()
{
    const double e = shape.eccentricity, a = shape.semi_major_axis, phi0 = origin[1];
    q_pole = authalic_q_pole(e);
    rq = a * std::sqrt(q_pole / 2);
    half_over_rq = 0.5 / rq;
    if (std::fabs(phi0) >= near_pole_latitude)
    {
        aspect = phi0 > 0 ? aspect_t::north_polar : aspect_t::south_polar;
        sin_beta0 = std::sin(phi0);
        cos_beta0 = std::cos(phi0);
        d = 1.0;
        return;
    }
    aspect = aspect_t::oblique;
    const double beta0 = clamped_asin(authalic_q(phi0, e) / q_pole);
    sin_beta0 = std::sin(beta0);
    cos_beta0 = std::cos(beta0);
    const double s = std::sin(phi0);
    d = a * std::cos(phi0) / std::sqrt(1.0 - e * e * s * s) / (rq * cos_beta0);
}

bool lambert_azimuthal_equal_area::affects(parameter_id id) const
{
    return id == id_t::ellipsoid || id == id_t::latitude_of_origin;
}

point3 lambert_azimuthal_equal_area::apply(const point3& input) const
{
    const double a = shape.semi_major_axis;
    const double dl = wrap_longitude(input[0] - origin[0]);
    const double q = authalic_q(input[1], shape.eccentricity);
    double x = 0.0, y = 0.0;
    if (aspect == aspect_t::oblique)
    {
        const double beta = clamped_asin(q / q_pole);
        const double cos_beta = std::cos(beta);
        const double gap = 1 + sin_beta0 * std::sin(beta) + cos_beta0 * cos_beta * std::cos(dl);
        if (!(gap > antipode_tolerance))
            throw undefined_result(result_not_defined_message, input);
        const double b = rq * std::sqrt(2 / gap);
        x = b * d * cos_beta * std::sin(dl);
        y = b / d * (cos_beta0 * std::sin(beta) - sin_beta0 * cos_beta * std::cos(dl));
    }
    else
    {
        const bool north = aspect == aspect_t::north_polar;
        // At the origin pole q and qP differ by rounding alone, which the root would make centimetres.
        const double gap = north ? q_pole - q : q_pole + q;
        const double rho = gap < 1e-15 ? 0.0 : a * std::sqrt(gap);
        x = rho * std::sin(dl);
        y = north ? -rho * std::cos(dl) : rho * std::cos(dl);
    }
    return shift_false_origin(scale_axes({x, y, input[2]}, false), false);
}

point3 lambert_azimuthal_equal_area::reverse_apply(const point3& input) const
{
    const point3 p = scale_axes(shift_false_origin(input, true), true);
    double x = p[0], y = p[1];
    if (aspect == aspect_t::oblique)
    {
        x /= d;
        y *= d;
    }
    const double rho = std::sqrt(x * x + y * y);
    if (rho < 1e-4)
        return {origin[0], origin[1], p[2]};
    if (!(rho * half_over_rq <= 1 + rim_tolerance))
        throw undefined_result(result_not_defined_message, input);
    // The latitude by iteration to its end: EPSG's series, which PROJ's laea takes, leaves it up to 1.7 mm
    // short of the point the forward came from.
    const double e = shape.eccentricity;
    double phi = 0.0, dl = 0.0;
    if (aspect == aspect_t::oblique)
    {
        const double c = 2 * clamped_asin(rho * half_over_rq);
        const double sin_c = std::sin(c), cos_c = std::cos(c);
        phi = latitude_from_authalic(clamped_asin(cos_c * sin_beta0 + y * sin_c * cos_beta0 / rho), e);
        dl = std::atan2(x * sin_c, rho * cos_beta0 * cos_c - y * sin_beta0 * sin_c);
    }
    else
    {
        const double ratio = rho / shape.semi_major_axis;
        const double beta = clamped_asin((q_pole - ratio * ratio) / q_pole);
        const bool north = aspect == aspect_t::north_polar;
        phi = latitude_from_authalic(north ? beta : -beta, e);
        dl = north ? std::atan2(x, -y) : std::atan2(x, y);
    }
    return {wrap_longitude_loose(origin[0] + dl), phi, p[2]};
}

std::unique_ptr<transform> lambert_azimuthal_equal_area::inverse() const
{
    return std::make_unique<reverse_lambert_azimuthal_equal_area>(*this);
}
} // namespace Vek::geo2
