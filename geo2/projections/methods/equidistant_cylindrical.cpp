/*
 * Projects longitude and latitude onto a rectangular grid where easting grows in proportion to
 * longitude, with northing taken from the meridian arc on the ellipsoid or from a plain latitude
 * difference on the sphere. The constructors store the parameters and end in update, which derives
 * the constants that the forward and reverse formulas share, so a changed parameter takes effect
 * there only after update has run again. The forward scales the axes and then shifts to the false
 * origin; the reverse undoes these in the opposite order.
 */
#include "geo2/projections/methods/equidistant_cylindrical.h"

#include "geo2/projections/math/projection_math.h"

#include <cmath>

namespace Vek::geo2
{
namespace
{
using id_t = projection_parameter_id_t;
// The long series both ways: the short footpoint series undoes the short arc only to millimetres.
constexpr int32_t arc_order = 10;
} // namespace

equidistant_cylindrical::equidistant_cylindrical(const datum_ellipsoid& shape_value,
                                                 const point2& origin_value, const point2& false_origin_value,
                                                 double k)
    : map_projection(shape_value, origin_value, false_origin_value, k)
{
    mark_origin_parameters(k);
    further(id_t::standard_parallel_1) = origin_value[1];
    equidistant_cylindrical::update();
}

// The latitude of origin is fixed at zero, which is what makes update take the standard parallel
// given here.
equidistant_cylindrical::equidistant_cylindrical(const datum_ellipsoid& shape_value,
                                                 double longitude_of_origin, double standard_parallel,
                                                 const point2& false_origin_value)
    : map_projection(shape_value, {longitude_of_origin, 0.0}, false_origin_value, 1.0)
{
    for (id_t id :
         {id_t::longitude_of_origin, id_t::false_easting, id_t::false_northing, id_t::standard_parallel_1})
        mark_set(id, false);
    further(id_t::standard_parallel_1) = standard_parallel;
    equidistant_cylindrical::update();
}

void equidistant_cylindrical::update()
{
    // A latitude of origin other than zero wins over the standard parallel: with an origin at 45
    // degrees and a parallel of 30 the radius is that of 45, and with an origin at 0 it is that of
    // 30.
    const double phi1 = origin[1] != 0.0 ? origin[1] : further(id_t::standard_parallel_1);
    standard_parallel_radius = shape.parallel_radius(phi1);
}

bool equidistant_cylindrical::affects(parameter_id id) const
{
    // The longitude of origin is absent because the formulas read it afresh for each point; these
    // three feed the cached radius.
    return id == id_t::ellipsoid || id == id_t::latitude_of_origin || id == id_t::standard_parallel_1;
}

point3 equidistant_cylindrical::apply(const point3& input) const
{
    const double x = standard_parallel_radius * wrap_longitude(input[0] - origin[0]);
    // The arc is not reduced by the arc of the origin, so the latitude of origin changes the
    // spacing of the meridians but not where northings start.
    const double y = meridian_arc(shape, input[1], arc_order);
    return shift_false_origin(scale_axes({x, y, input[2]}, false), false);
}

point3 equidistant_cylindrical::reverse_apply(const point3& input) const
{
    const point3 p = scale_axes(shift_false_origin(input, true), true);
    // Both divisor and series order must match the forward's, or the round trip no longer closes.
    return {cylinder_longitude(origin[0], p[0] / standard_parallel_radius, input),
            footpoint_latitude(shape, p[1], arc_order), p[2]};
}

std::unique_ptr<transform> equidistant_cylindrical::inverse() const
{
    return std::make_unique<reverse_equidistant_cylindrical>(*this);
}

equidistant_cylindrical_spherical::equidistant_cylindrical_spherical(const datum_ellipsoid& shape_value,
                                                                     const point2& origin_value,
                                                                     const point2& false_origin_value,
                                                                     double k)
    : map_projection(shape_value, origin_value, false_origin_value, k)
{
    mark_origin_parameters(k);
    set_up(1, origin_value[1], k);
}

equidistant_cylindrical_spherical::equidistant_cylindrical_spherical(const datum_ellipsoid& shape_value,
                                                                     const point2& origin_value,
                                                                     double standard_parallel,
                                                                     const point2& false_origin_value,
                                                                     double k)
    : map_projection(shape_value, origin_value, false_origin_value, k)
{
    mark_origin_parameters(k);
    mark_set(id_t::standard_parallel_1, false);
    set_up(2, standard_parallel, k);
}

// All three values are stored before update, which reads each of them.
void equidistant_cylindrical_spherical::set_up(int32_t variant_value, double standard_parallel, double k)
{
    variant = variant_value;
    scale_factor = k;
    further(id_t::standard_parallel_1) = standard_parallel;
    equidistant_cylindrical_spherical::update();
}

double equidistant_cylindrical_spherical::parallel_angle(double phi) const
{
    // In variant 3 latitudes count from the origin's: with an origin at 40 degrees, latitude 50
    // gives an angle of 10 there and 50 in the other variants.
    return variant == 3 ? phi - origin[1] : phi;
}

void equidistant_cylindrical_spherical::update()
{
    const double phi1 = further(id_t::standard_parallel_1);
    // A positive radius is kept as given; zero or less is replaced by the Gaussian radius at the
    // standard parallel, and that stored value then counts as given in later updates.
    if (further(id_t::radius_of_auxiliary_sphere) <= 0.0)
        further(id_t::radius_of_auxiliary_sphere) = shape.gaussian_radius(phi1);
    const double angle = parallel_angle(phi1);
    const double c1 = angle == 0.0 ? 1.0 : std::cos(angle);
    // The cosine goes into the easting factor alone: a standard parallel at 60 degrees with a
    // scale factor of 1 gives 0.5 for easting and 1 for northing.
    set_axis_factors(scale_factor * c1, scale_factor, 1.0);
}

bool equidistant_cylindrical_spherical::affects(parameter_id id) const
{
    return id == id_t::ellipsoid || id == id_t::scale_factor || id == id_t::standard_parallel_1 ||
           id == id_t::radius_of_auxiliary_sphere || id == id_t::variant;
}

point3 equidistant_cylindrical_spherical::apply(const point3& input) const
{
    const double r = radius();
    // The cosine of the standard parallel does not appear here because the axis factors carry it;
    // multiplying by it again would shrink eastings twice.
    return shift_false_origin(
        scale_axes({r * wrap_longitude(input[0] - origin[0]), r * (input[1] - origin[1]), input[2]}, false),
        false);
}

point3 equidistant_cylindrical_spherical::reverse_apply(const point3& input) const
{
    const point3 p = scale_axes(shift_false_origin(input, true), true);
    const double r = radius();
    // Latitude is counted from the origin, so the origin latitude taken off in the forward is
    // added back.
    return {cylinder_longitude(origin[0], p[0] / r, input), origin[1] + p[1] / r, p[2]};
}

std::pair<double, double> equidistant_cylindrical_spherical::scale_factors(const geo_point& g) const
{
    // The reciprocal cosine below grows without bound towards a pole, so zeros are returned there
    // instead of a huge factor.
    if (std::fabs(g[1]) >= near_pole_latitude)
        return {0.0, 0.0};
    const double angle = parallel_angle(g[1]);
    const double h = angle == 0.0 ? 1.0 : 1.0 / std::cos(angle);
    // The scale along a parallel comes back to the scale factor at the standard parallel: for one
    // at 60 degrees, 0.5 times 2 is 1, while at the equator it is 0.5. Along the meridian it is
    // the same at each latitude.
    return {axis_factors[0] * h, axis_factors[1]};
}

std::unique_ptr<transform> equidistant_cylindrical_spherical::inverse() const
{
    return std::make_unique<reverse_equidistant_cylindrical_spherical>(*this);
}

std::unique_ptr<transform> plate_carree::inverse() const
{
    return std::make_unique<reverse_plate_carree>(*this);
}
} // namespace Vek::geo2
