/*
 * Projects longitude and latitude through a cone that is unrolled into a plane, and back, in a
 * one-parallel form, a west-oriented form, a two-parallel form and the Belgian and Michigan forms
 * built on it. They share forward_raw() and reverse_raw() and differ mainly in how they arrive at
 * the cone constant n, the radius factor a_f, the origin radius r0 and theta_offset. set_cone()
 * fills the first three and must have run before a point is transformed. Where a class overrides
 * changed(), that method brings the derived state back in line after a parameter is altered.
 */
#include "geo2/projections/methods/lambert_conic_conformal.h"

#include "geo2/operations/errors/geo_errors.h"
#include "geo2/projections/math/projection_math.h"

#include <cmath>
#include <numbers>

namespace Vek::geo2
{
namespace
{
using id_t = projection_parameter_id_t;
constexpr double pi = std::numbers::pi;
// Serves twice: as the smallest usable cone constant, and in radians as the gap below which two
// standard parallels count as one, about 6 cm on the ground.
constexpr double flat_cone = 1e-8;
// 29.2985 seconds of arc.
constexpr double belgian_offset = 0.0001420431363598774;

double cone_or_unit(double n)
{
    return std::fabs(n) <= flat_cone ? 1.0 : n;
}
} // namespace

// t_fix and m_fix belong to the parallel that fixes the scale, t_origin to the latitude of origin.
// The scale factor is not included here.
void lambert_conic_conformal_base::set_cone(double n_value, double t_fix, double m_fix, double t_origin)
{
    n = cone_or_unit(n_value);
    // Uses the n just stored, after any replacement. A negative n makes a_f negative, and with it
    // r0 and every radius off the apex; reverse_raw() counts on that sign.
    a_f = shape.semi_major_axis * m_fix / (n * std::pow(t_fix, n));
    r0 = a_f * std::pow(t_origin, n);
}

point3 lambert_conic_conformal_base::forward_raw(const point3& input) const
{
    // The pole at the apex of the cone maps to the apex: for a southern cone t^n only nears 0 there, as
    // tan(pi/2) is finite in floating point.
    const bool apex = n < 0 && input[1] <= -pi / 2;
    // The pole the cone opens to lies at an infinite radius.
    const double towards_opening = n < 0 ? input[1] : -input[1];
    // Written as a negated comparison so that a latitude that is not a number is refused too. A
    // northern cone refuses the south pole and a southern cone the north pole.
    if (!(towards_opening < pi / 2 - angle_tolerance))
        throw undefined_result(result_not_defined_message, input);
    const double r = apex ? 0.0 : a_f * std::pow(conformal_t(input[1], shape.eccentricity), n);
    // Wrapping comes before the multiplication: with n = 0.5 a difference of 350 degrees has to
    // count as -10 and give -5, not 175.
    const double theta = n * wrap_longitude(input[0] - origin[0]) - theta_offset;
    // At the latitude of origin r equals r0, so with theta 0 the northing before the shift is 0.
    return shift_false_origin(scale_axes({r * std::sin(theta), r0 - r * std::cos(theta), input[2]}, false),
                              false);
}

point3 lambert_conic_conformal_base::reverse_raw(const point3& input) const
{
    const point3 p = scale_axes(shift_false_origin(input, true), true);
    double dx = p[0], dy = r0 - p[1];
    double r = std::sqrt(dx * dx + dy * dy);
    // On a southern cone the forward radii are negative, so dx and dy arrive with their signs
    // reversed. Turning all three brings theta back near 0 instead of half a turn away, and makes
    // r / a_f positive, as a fractional power needs.
    if (n < 0)
    {
        dx = -dx;
        dy = -dy;
        r = -r;
    }
    // At the apex r is 0. A positive n then gives t = 0 and a first latitude of 90 degrees; a
    // negative n gives an infinite t and -90 degrees.
    const double t = std::pow(r / a_f, 1.0 / n);
    const double theta = std::atan2(dx, dy);
    const double e = shape.eccentricity;
    // Exact on a sphere; on an ellipsoid it is the starting value that the loop corrects for the
    // eccentricity.
    double phi = pi / 2 - 2 * std::atan(t);
    // Ends when a step moves the latitude by less than angle_tolerance. If the limit comes first,
    // the latest value is returned without an error.
    for (int32_t i = 0; i < iteration_limit; ++i)
    {
        const double next = latitude_from_t_step(phi, e, t);
        const bool done = std::fabs(next - phi) < angle_tolerance;
        phi = next;
        if (done)
            break;
    }
    // Adds back the offset that forward_raw() took off, and only then divides by n, in the reverse
    // of the forward order.
    return {wrap_longitude_loose(origin[0] + (theta + theta_offset) / n), phi, p[2]};
}

double lambert_conic_conformal_base::convergence(const geo_point& g) const
{
    double a = reduce_half_turn(g[0] - origin[0]);
    const bool far = std::fabs(a) > pi / 2;
    if (far)
        a = (a < 0 ? -pi : pi) - a;
    // Worked out as a magnitude, with the sign put on at the end: n = 0.7 and a point 3 degrees
    // west of the origin give 2.1 here and -2.1 as the result at a northern latitude.
    double gamma = std::fabs(n * a);
    if (gamma > pi)
        gamma = 2 * pi - gamma;
    if (far)
        gamma = pi - gamma;
    if (a < 0)
        gamma = -gamma;
    return g[1] < 0 ? -gamma : gamma;
}

lambert_conic_conformal_1sp::lambert_conic_conformal_1sp()
{
    variant = 1;
    update();
}

lambert_conic_conformal_1sp::lambert_conic_conformal_1sp(const datum_ellipsoid& shape_value,
                                                         const point2& origin_value,
                                                         const point2& false_origin_value, double k)
    : lambert_conic_conformal_base(shape_value, origin_value, false_origin_value, k)
{
    mark_origin_parameters();
    variant = 1;
    lambert_conic_conformal_1sp::update();
}

void lambert_conic_conformal_1sp::update()
{
    const double e = shape.eccentricity, phi0 = origin[1];
    const double t0 = conformal_t(phi0, e);
    // The origin is also the parallel of true cone scale, so t0 is passed twice and r0 comes to a
    // * m / n. An origin at 30 degrees north gives n = 0.5, one at 30 degrees south -0.5.
    set_cone(std::sin(phi0), t0, parallel_m(phi0, e), t0);
}

bool lambert_conic_conformal_1sp::affects(parameter_id id) const
{
    // The longitude of origin is left out because both directions read it afresh for each point.
    return id == id_t::ellipsoid || id == id_t::latitude_of_origin;
}

std::unique_ptr<transform> lambert_conic_conformal_1sp::clone() const
{
    return std::make_unique<lambert_conic_conformal_1sp>(*this);
}

std::unique_ptr<transform> lambert_conic_conformal_1sp::inverse() const
{
    return std::make_unique<reverse_lambert_conic_conformal_1sp>(*this);
}

lambert_conic_conformal_1sp_west::lambert_conic_conformal_1sp_west(const datum_ellipsoid& shape_value,
                                                                   const point2& origin_value,
                                                                   const point2& false_origin_value, double k)
    : lambert_conic_conformal_1sp(shape_value, origin_value, false_origin_value, k)
{
    axis_orientation = 3;
    held_orientation = 3;
    // Held negated because apply() flips the whole easting, false easting included. Given 500000,
    // the object holds -500000; a point 1000 m east at unit scale comes to -499000 and leaves as
    // 499000.
    false_origin[0] = -false_origin[0];
}

lambert_conic_conformal_1sp_west::lambert_conic_conformal_1sp_west(const datum_ellipsoid& shape_value,
                                                                   const point2& origin_value,
                                                                   double false_easting,
                                                                   double false_northing, double k)
    : lambert_conic_conformal_1sp(shape_value, origin_value, {false_easting, false_northing}, k)
{
    axis_orientation = 1;
    // Both orientations are 1, so the false easting is held with the sign the caller gave.
    held_orientation = 1;
}

lambert_conic_conformal_1sp_west::lambert_conic_conformal_1sp_west(const lambert_conic_conformal_base& source)
{
    // This assignment copies only the projection_item part, so the derived fields have to be
    // copied one by one below. A new derived field in the conic base needs a line here as well.
    static_cast<projection_item&>(*this) = source;
    r0 = source.r0;
    n = source.n;
    a_f = source.a_f;
    theta_offset = source.theta_offset;
    if (axis_orientation == 0)
        axis_orientation = 3;
    // Records the copied false easting as already matching this orientation, so a later changed()
    // negates it only when west is entered or left.
    held_orientation = axis_orientation;
}

point3 lambert_conic_conformal_1sp_west::apply(const point3& input) const
{
    point3 p = forward_raw(input);
    if (west())
        p[0] = -p[0];
    return p;
}

point3 lambert_conic_conformal_1sp_west::reverse_apply(const point3& input) const
{
    // The flip comes first, before reverse_raw() removes the false origin, as it was the last step
    // of apply().
    return reverse_raw(west() ? point3{-input[0], input[1], input[2]} : input);
}

void lambert_conic_conformal_1sp_west::changed(parameter_id id)
{
    // The orientation has no part in the cone, so only the other parameters lead to a new
    // derivation.
    if (id != id_t::axis_orientation)
    {
        lambert_conic_conformal_1sp::update();
        return;
    }
    // The held false easting is negated on entering or leaving the west orientation, never twice.
    if ((held_orientation == 3) != west())
        false_origin[0] = -false_origin[0];
    // axis_orientation already has its new value here. Going from 3 to 1 negates the false easting
    // and going back to 3 restores it; without this line the second change would be judged against
    // the wrong orientation.
    held_orientation = axis_orientation;
}

bool lambert_conic_conformal_1sp_west::affects(parameter_id id) const
{
    return id == id_t::axis_orientation || lambert_conic_conformal_1sp::affects(id);
}

std::unique_ptr<transform> lambert_conic_conformal_1sp_west::clone() const
{
    return std::make_unique<lambert_conic_conformal_1sp_west>(*this);
}

std::unique_ptr<transform> lambert_conic_conformal_1sp_west::inverse() const
{
    return std::make_unique<reverse_lambert_conic_conformal_1sp_west>(*this);
}

lambert_conic_conformal_2sp::lambert_conic_conformal_2sp()
{
    variant = 2;
    // Calls update_cone() by name because the Belgian and Michigan classes use update() for other
    // work that leaves the cone alone.
    update_cone();
}

lambert_conic_conformal_2sp::lambert_conic_conformal_2sp(const datum_ellipsoid& shape_value,
                                                         const point2& origin_value,
                                                         const point2& false_origin_value, double k,
                                                         double standard_parallel_1,
                                                         double standard_parallel_2)
    : lambert_conic_conformal_base(shape_value, origin_value, false_origin_value, k)
{
    mark_two_parallel_parameters(k);
    variant = 2;
    further(id_t::standard_parallel_1) = standard_parallel_1;
    further(id_t::standard_parallel_2) = standard_parallel_2;
    update_cone();
}

void lambert_conic_conformal_2sp::update_cone()
{
    const double e = shape.eccentricity;
    const double phi1 = further(id_t::standard_parallel_1), phi2 = further(id_t::standard_parallel_2);
    const double t1 = conformal_t(phi1, e), m1 = parallel_m(phi1, e);
    double cone = std::sin(phi1);
    // For equal parallels both logarithm differences are 0 and the quotient is undefined; the sine
    // of the shared parallel is its limit, 0.7071 at 45 degrees.
    if (std::fabs(phi1 - phi2) > flat_cone)
        cone =
            (std::log(m1) - std::log(parallel_m(phi2, e))) / (std::log(t1) - std::log(conformal_t(phi2, e)));
    // Either parallel would give the same a_f, since n is chosen to make the scale equal on both.
    // The latitude of origin sets r0 alone.
    set_cone(cone, t1, m1, conformal_t(origin[1], e));
}

void lambert_conic_conformal_2sp::update()
{
    update_cone();
}

bool lambert_conic_conformal_2sp::affects(parameter_id id) const
{
    return id == id_t::ellipsoid || id == id_t::latitude_of_origin || id == id_t::standard_parallel_1 ||
           id == id_t::standard_parallel_2;
}

std::unique_ptr<transform> lambert_conic_conformal_2sp::clone() const
{
    return std::make_unique<lambert_conic_conformal_2sp>(*this);
}

std::unique_ptr<transform> lambert_conic_conformal_2sp::inverse() const
{
    return std::make_unique<reverse_lambert_conic_conformal_2sp>(*this);
}

lambert_conic_conformal_2sp_belgium::lambert_conic_conformal_2sp_belgium(const datum_ellipsoid& shape_value,
                                                                         const point2& origin_value,
                                                                         const point2& false_origin_value,
                                                                         double k, double standard_parallel_1,
                                                                         double standard_parallel_2)
    : lambert_conic_conformal_2sp(shape_value, origin_value, false_origin_value, k, standard_parallel_1,
                                  standard_parallel_2)
{
    // Set after the base constructor has built the cone, which does not depend on it.
    theta_offset = belgian_offset;
}

lambert_conic_conformal_2sp_belgium::lambert_conic_conformal_2sp_belgium(
    const lambert_conic_conformal_2sp& source)
    : lambert_conic_conformal_2sp(source)
{
    theta_offset = belgian_offset;
}

void lambert_conic_conformal_2sp_belgium::update()
{
    // Restores the offset only; the cone is rebuilt in changed().
    theta_offset = belgian_offset;
}

// The id is ignored: whichever parameter changed, both the offset and the cone are set again.
void lambert_conic_conformal_2sp_belgium::changed(parameter_id)
{
    theta_offset = belgian_offset;
    update_cone();
}

std::unique_ptr<transform> lambert_conic_conformal_2sp_belgium::clone() const
{
    return std::make_unique<lambert_conic_conformal_2sp_belgium>(*this);
}

std::unique_ptr<transform> lambert_conic_conformal_2sp_belgium::inverse() const
{
    // Goes to the Belgian reverse class with this object's own type, so theta_offset is at hand
    // for reverse_raw() to add back.
    return std::make_unique<reverse_lambert_conic_conformal_2sp_belgium>(*this);
}

lambert_conic_conformal_2sp_michigan::lambert_conic_conformal_2sp_michigan(
    const datum_ellipsoid& shape_value, const point2& origin_value, const point2& false_origin_value,
    double k, double standard_parallel_1, double standard_parallel_2)
    : lambert_conic_conformal_2sp(shape_value, origin_value, false_origin_value, k, standard_parallel_1,
                                  standard_parallel_2)
{
    update();
}

lambert_conic_conformal_2sp_michigan::lambert_conic_conformal_2sp_michigan(
    const lambert_conic_conformal_2sp& source)
    : lambert_conic_conformal_2sp(source)
{
    update();
}

void lambert_conic_conformal_2sp_michigan::update()
{
    const double k = scale_factor;
    // Once ellipsoid_scale equals a scale factor other than 1 the call is skipped, so that a
    // repeated update() does not multiply the factor in twice. With k = 1.0000382 a scale of 1
    // passes the test and a scale of 1.0000382 does not.
    if (std::fabs(1.0 - k) <= 1e-9 || std::fabs(ellipsoid_scale - k) > 1e-9)
        set_axis_scale(ellipsoid_scale * k);
}

void lambert_conic_conformal_2sp_michigan::changed(parameter_id)
{
    // Comes before update_cone() so that the cone is built after any rescaling of the axes.
    update();
    update_cone();
}

bool lambert_conic_conformal_2sp_michigan::affects(parameter_id id) const
{
    // Unlike in the other conics here, the scale factor counts, because update() reads it to scale
    // the ellipsoid.
    return id == id_t::scale_factor || lambert_conic_conformal_2sp::affects(id);
}

std::unique_ptr<transform> lambert_conic_conformal_2sp_michigan::clone() const
{
    return std::make_unique<lambert_conic_conformal_2sp_michigan>(*this);
}

std::unique_ptr<transform> lambert_conic_conformal_2sp_michigan::inverse() const
{
    return std::make_unique<reverse_lambert_conic_conformal_2sp_michigan>(*this);
}

std::unique_ptr<transform> reverse_lambert_conic_conformal_1sp::clone() const
{
    // Names the concrete class, so a copy made through a transform pointer stays the reverse of
    // the same conic form; the four clones below do likewise.
    return std::make_unique<reverse_lambert_conic_conformal_1sp>(*this);
}

std::unique_ptr<transform> reverse_lambert_conic_conformal_1sp_west::clone() const
{
    return std::make_unique<reverse_lambert_conic_conformal_1sp_west>(*this);
}

std::unique_ptr<transform> reverse_lambert_conic_conformal_2sp::clone() const
{
    return std::make_unique<reverse_lambert_conic_conformal_2sp>(*this);
}

std::unique_ptr<transform> reverse_lambert_conic_conformal_2sp_belgium::clone() const
{
    return std::make_unique<reverse_lambert_conic_conformal_2sp_belgium>(*this);
}

std::unique_ptr<transform> reverse_lambert_conic_conformal_2sp_michigan::clone() const
{
    return std::make_unique<reverse_lambert_conic_conformal_2sp_michigan>(*this);
}
} // namespace Vek::geo2
