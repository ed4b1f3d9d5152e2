// The functions the map projections share: longitude wrapping, UTM zone arithmetic, the auxiliary
// latitudes of the ellipsoid and their inverses, the conic t and m, meridian arcs and footpoint latitudes,
// the conformal (Gauss) sphere and small bearing helpers. Angles in radians unless a name says degrees.
#pragma once

#include "geo2/items/ellipsoids/ellipsoid.h"
#include "geo2/operations/positions/coordinate_types.h"

#include <numbers>
#include <utility>

namespace Vek::geo2
{
// 0.1 mm on the 6,371,007 m mean sphere: the stopping rule of every latitude iteration.
inline constexpr double angle_tolerance = 1.5696105811844188e-11;
// pi/2 - 2e-5: latitudes beyond it count as the pole.
inline constexpr double near_pole_latitude = 1.5707763267948966;
inline constexpr int32_t iteration_limit = 20;
inline constexpr double mean_sphere_radius = 6371007.0;

// One turn added or subtracted beyond +-pi (and a rounding's overshoot).
double wrap_longitude(double x);
// The same beyond +-(pi + 1e-8), so that a reverse projection keeps a longitude just over pi.
double wrap_longitude_loose(double x);
// The longitude of a grid point of a cylinder one turn wide, from its difference to the central meridian;
// beyond half a turn (and a rounding's overshoot) the point lies off the map, where wrapping would give
// another point's longitude: throws undefined_result for the input.
double cylinder_longitude(double central, double difference, const point3& input);
double wrap_degrees(double x);
// Into [-pi, pi) and [0, 2pi) by any number of turns.
double reduce_half_turn(double x);
double reduce_full_turn(double x);
// A longitude offset past a quarter turn and its latitude taken over the pole: each mirrored about its
// quarter turn on its own side (pi - x, or -pi - x below zero).
void fold_over_pole(double& delta_lambda, double& phi);
void normalize_degrees(double& latitude, double& longitude);
void normalize_radians(double& latitude, double& longitude);

// 0 for no zone. Strict: only a zone's central meridian (within 0.001 degree) has a zone.
int32_t utm_zone_of_longitude(double longitude_degrees, bool strict);
int32_t utm_zone(double longitude_degrees, double latitude_degrees, bool strict);
double utm_central_meridian(int32_t zone);
double utm_central_meridian_of_longitude(double longitude_degrees);

double conformal_t(double phi, double e);
double latitude_from_t_step(double phi, double e, double t);
double parallel_m(double phi, double e);
double latitude_from_scale(double k, double e);
double signed_latitude_from_scale(double k, double e, double sign);
double isometric_latitude(double phi, double e);
double latitude_from_isometric(double psi, double e);
double conformal_latitude(double phi, double e);
double latitude_from_conformal(double chi, double e);
double authalic_q_pole(double e);
double authalic_q(double phi, double e);
double authalic_q_from_sine(double s, double e);
double authalic_latitude(double phi, double e);
double latitude_from_authalic(double beta, double e);
// EPSG's series to e^6 for the latitude of an authalic latitude, where latitude_from_authalic starts: within
// 1.6e-8 degree (1.7 mm) of it on the usual ellipsoids, the most near 21 degrees.
double latitude_from_authalic_series(double beta, double e);
double geocentric_latitude(double phi, double e);
double spherical_isometric_latitude(double phi);
double latitude_from_spherical_isometric(double x);
double isometric_difference(double phi1, double phi2);

double mean_sphere_arc(double angle);
double mean_sphere_parallel_arc(double phi, double angle);
double mean_sphere_angle(double arc);
double mean_sphere_longitude_span(double phi, double arc);

// Orders above 6 take the long series (to e^10 or n^5), any other the short one.
double meridian_arc(const ellipsoid& shape, double phi, int32_t order);
double meridian_arc_n(const ellipsoid& shape, double phi, int32_t order);
double footpoint_latitude(const ellipsoid& shape, double arc, int32_t order);
double footpoint_latitude_n(const ellipsoid& shape, double arc, int32_t order);
double latitude_from_meridian_arc(const ellipsoid& shape, double arc, int32_t order);
double parallel_arc(const ellipsoid& shape, double phi, double delta_lambda);

double grid_bearing(const point3& p, const point3& q);
double vector_bearing(const point3& v);
double circle_centre_bearing(const point3& v, double r);
std::pair<double, double> sin_cos(double angle);
double power_mean(double x, double y);
point3 swap_xy(const point3& v);

// The conformal sphere of an origin latitude: the double projection of the oblique stereographic.
class gauss_sphere
{
public:
    gauss_sphere() = default;
    gauss_sphere(const ellipsoid& shape, double phi0, double lambda0);

    // (n lambda, chi, h); the longitude offset is the owner's business.
    point3 to_sphere(const point3& point) const;
    point3 from_sphere(const point3& point) const;

    double radius = 0.0;
    double e = 0.0;
    double n = 1.0;
    double c = 0.0;
    double longitude_offset = 0.0;
};
} // namespace Vek::geo2
