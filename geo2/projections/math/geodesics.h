// Distance and azimuth between two geographic points and the point reached along an azimuth: on an
// ellipsoid through the auxiliary sphere of reduced latitudes, on a sphere, along great circles and along
// rhumb lines. Points are (longitude, latitude) in radians; azimuths clockwise from north in [0, 2pi).
#pragma once

#include "geo2/items/ellipsoids/ellipsoid.h"
#include "geo2/items/spheres/sphere.h"

#include <array>

namespace Vek::geo2
{
using geo_point = std::array<double, 2>;

struct geodesic_line
{
    double distance = 0.0;
    double azimuth = 0.0;
    // False when the longitude iteration ran out of passes (near-antipodal points): the values are
    // those of the last pass.
    bool converged = true;
};

// The series stop on the first term not above this.
inline constexpr double geodesic_series_tolerance = 1.5696105811844187e-14;

geodesic_line geodesic_inverse(const ellipsoid& shape, const geo_point& p1, const geo_point& p2);
geo_point geodesic_direct(const ellipsoid& shape, const geo_point& start, double distance, double azimuth);
geodesic_line sphere_inverse(const sphere& shape, const geo_point& p1, const geo_point& p2);
geo_point sphere_direct(const sphere& shape, const geo_point& start, double distance, double azimuth);
// The distance is an angle.
geodesic_line great_circle_inverse(const geo_point& p1, const geo_point& p2);
geo_point great_circle_direct(const geo_point& start, double angle, double azimuth);
geodesic_line rhumb_inverse(const sphere& shape, const geo_point& p1, const geo_point& p2);
geo_point rhumb_direct(const sphere& shape, const geo_point& start, double distance, double azimuth);

// The distance integral from sigma1 to sigma2 divided by b, and the companion longitude integral.
double geodesic_distance_series(double second_e2, double cos_alpha0, double sigma1, double sigma2,
                                double tolerance);
double geodesic_longitude_series(double second_e2, double a_over_b, double cos_alpha0, double sigma1,
                                 double sigma2, double tolerance);
} // namespace Vek::geo2
