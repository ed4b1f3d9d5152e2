#include "navmath/GreatCircle.h"

#include "navmath/AngleArithmetic.h"
#include "navmath/AngleNormalize.h"
#include "navmath/NavConstants.h"
#include "navmath/NavHelpers.h"

#include <cmath>

namespace
{
constexpr double kPoleLatitude = 89.99999999;

bool SamePoint(double lat1, double lon1, double lat2, double lon2)
{
    return std::fabs(lat1 - lat2) < 1e-8 && std::fabs(DeltaAngle(lon2, lon1)) < 1e-8;
}
} // namespace

void GreatCircleDestination(double lat1, double lon1, double bearing, double distance, double& lat2,
                            double& lon2, double& finalCourse)
{
    // Unit vectors in the frame of the start meridian (x to it at the equator, y east, z north):
    // start a, direction t, destination b = a cos d + t sin d. Stable at the poles and for all
    // distances, unlike the asin form of the latitude.
    const double phi = lat1 * NAV_RAD_PER_DEG, theta = bearing * NAV_RAD_PER_DEG;
    const double delta = distance / NAV_NM_PER_DEGREE * NAV_RAD_PER_DEG;
    const double sp = std::sin(phi), cp = std::cos(phi), st = std::sin(theta), ct = std::cos(theta);
    const double sd = std::sin(delta), cd = std::cos(delta);
    const double bx = cp * cd - sp * ct * sd, by = st * sd, bz = sp * cd + cp * ct * sd;
    const double horizontal = std::hypot(bx, by);
    lat2 = std::atan2(bz, horizontal) * NAV_DEG_PER_RAD;
    if (std::fabs(lat2) > kPoleLatitude)
    {
        lon2 = lon1;
        finalCourse = NormalizeAngle360(bearing - 180.0);
        return;
    }
    lon2 = NormalizeAngle180(lon1 + std::atan2(by, bx) * NAV_DEG_PER_RAD);
    // Direction of travel at the destination (backwards for a negative distance) against its east
    // and north; the sines and cosines of the destination come from b itself (|b| = 1).
    const double sense = delta < 0.0 ? -1.0 : 1.0;
    const double tx = sense * (-cp * sd - sp * ct * cd), ty = sense * st * cd,
                 tz = sense * (-sp * sd + cp * ct * cd);
    const double sl = by / horizontal, cl = bx / horizontal;
    const double east = -sl * tx + cl * ty;
    const double north = -bz * (cl * tx + sl * ty) + horizontal * tz;
    finalCourse = NormalizeAngle360(std::atan2(east, north) * NAV_DEG_PER_RAD);
}

void GreatCircleDestination(double lat1, double lon1, double bearing, double distance, double& lat2,
                            double& lon2)
{
    double finalCourse = 0.0;
    GreatCircleDestination(lat1, lon1, bearing, distance, lat2, lon2, finalCourse);
}

void GreatCircleInverse(double lat1, double lon1, double lat2, double lon2, double& distance, double& bearing)
{
    distance = 0.0;
    bearing = 0.0;
    if (SamePoint(lat1, lon1, lat2, lon2))
        return;
    const double p1 = lat1 * NAV_RAD_PER_DEG, p2 = lat2 * NAV_RAD_PER_DEG;
    const double dl = DeltaAngle(lon2, lon1) * NAV_RAD_PER_DEG;
    const double s1 = std::sin(p1), c1 = std::cos(p1), s2 = std::sin(p2), c2 = std::cos(p2);
    const double sl = std::sin(dl), cl = std::cos(dl);
    // Central angle as atan2 of sine and cosine (Vincenty's sphere form): exact to rounding for
    // every pair, antipodes included, where the haversine's asin loses half the digits.
    const double east = c2 * sl, north = c1 * s2 - s1 * c2 * cl;
    const double sigma = std::atan2(std::hypot(east, north), s1 * s2 + c1 * c2 * cl);
    distance = sigma * NAV_DEG_PER_RAD * NAV_NM_PER_DEGREE;
    double b = std::atan2(east, north);
    if (std::fabs(b) < 1e-8)
        b = 0.0;
    bearing = NormalizeAngle360(b * NAV_DEG_PER_RAD);
}

void GreatCircleInverseBoth(double lat1, double lon1, double lat2, double lon2, double& distance,
                            double& bearing, double& finalCourse)
{
    GreatCircleInverse(lat1, lon1, lat2, lon2, distance, bearing);
    double back = 0.0, backBearing = 0.0;
    GreatCircleInverse(lat2, lon2, lat1, lon1, back, backBearing);
    finalCourse = NormalizeAngle360(backBearing + 180.0);
}

bool GreatCircleIntersection(double lat1, double lon1, double bearing1, double lat2, double lon2,
                             double bearing2, double& lat, double& lon)
{
    lat = 0.0;
    lon = 0.0;
    const double p1 = lat1 * NAV_RAD_PER_DEG, p2 = lat2 * NAV_RAD_PER_DEG;
    const double dl = DeltaAngle(lon2, lon1) * NAV_RAD_PER_DEG;
    const double t1 = bearing1 * NAV_RAD_PER_DEG, t2 = bearing2 * NAV_RAD_PER_DEG;
    const double sdp = std::sin((p2 - p1) / 2.0), sdl = std::sin(dl / 2.0);
    const double d12 = 2.0 * std::asin(std::sqrt(sdp * sdp + std::cos(p1) * std::cos(p2) * sdl * sdl));
    if (d12 == 0.0)
        return false;
    const double thetaA = std::acos(Vek::navmath::ClampUnit((std::sin(p2) - std::sin(p1) * std::cos(d12)) /
                                                            (std::sin(d12) * std::cos(p1))));
    const double thetaB = std::acos(Vek::navmath::ClampUnit((std::sin(p1) - std::sin(p2) * std::cos(d12)) /
                                                            (std::sin(d12) * std::cos(p2))));
    const double t12 = sdl >= 0.0 ? thetaA : NAV_TWO_PI - thetaA;
    const double t21 = sdl >= 0.0 ? NAV_TWO_PI - thetaB : thetaB;
    const double a1 = std::fmod(t1 - t12 + NAV_PI, NAV_TWO_PI) - NAV_PI;
    const double a2 = std::fmod(t21 - t2 + NAV_PI, NAV_TWO_PI) - NAV_PI;
    // Paths on one great circle leave sines at rounding level, not exactly 0.
    if ((std::fabs(std::sin(a1)) < 1e-12 && std::fabs(std::sin(a2)) < 1e-12) ||
        std::sin(a1) * std::sin(a2) < 0.0)
        return false;
    const double a3 = std::acos(
        Vek::navmath::ClampUnit(-std::cos(a1) * std::cos(a2) + std::sin(a1) * std::sin(a2) * std::cos(d12)));
    const double d13 =
        std::atan2(std::sin(d12) * std::sin(a1) * std::sin(a2), std::cos(a2) + std::cos(a1) * std::cos(a3));
    const double phi = std::asin(
        Vek::navmath::ClampUnit(std::sin(p1) * std::cos(d13) + std::cos(p1) * std::sin(d13) * std::cos(t1)));
    const double dlon =
        std::atan2(std::sin(t1) * std::sin(d13) * std::cos(p1), std::cos(d13) - std::sin(p1) * std::sin(phi));
    if (!std::isfinite(phi) || !std::isfinite(dlon))
        return false;
    lat = phi * NAV_DEG_PER_RAD;
    lon = NormalizeAngle180(lon1 + dlon * NAV_DEG_PER_RAD);
    return true;
}

void GreatCircleVertex(double lat, double lon, double course, double& vertexLat, double& vertexLon)
{
    const double phi = lat * NAV_RAD_PER_DEG, c = course * NAV_RAD_PER_DEG;
    const double denominator = std::tan(c) * std::sin(phi);
    if (denominator == 0.0)
    {
        // A meridian has its vertex at the pole of the point's hemisphere (ahead of it from the
        // equator); a course from the equator reaches its vertex a quarter turn ahead.
        const double north = (phi != 0.0) ? phi : std::cos(c);
        if (std::sin(c) == 0.0 || phi != 0.0)
        {
            vertexLat = north >= 0.0 ? 90.0 : -90.0;
            vertexLon = NormalizeAngle180(lon);
            return;
        }
        const double v = std::acos(std::fabs(std::sin(c))) * NAV_DEG_PER_RAD;
        vertexLat = std::cos(c) >= 0.0 ? v : -v;
        vertexLon = NormalizeAngle180(lon + (std::sin(c) > 0.0 ? 90.0 : -90.0));
        return;
    }
    const double dl = std::atan(1.0 / denominator);
    vertexLon = NormalizeAngle180(lon + dl * NAV_DEG_PER_RAD);
    vertexLat = std::atan(std::tan(phi) / std::cos(dl)) * NAV_DEG_PER_RAD;
}

void LatitudeOnGreatCircle(double vertexLat, double lon, double vertexLon, double& lat)
{
    lat = std::atan(std::tan(vertexLat * NAV_RAD_PER_DEG) * std::cos((lon - vertexLon) * NAV_RAD_PER_DEG)) *
          NAV_DEG_PER_RAD;
}

bool LongitudeAtLatitude(double lonHint, double vertexLat, double vertexLon, double lat, double& lon)
{
    if (std::fabs(vertexLat) < 1e-8)
        return false;
    const double ratio = std::tan(lat * NAV_RAD_PER_DEG) / std::tan(vertexLat * NAV_RAD_PER_DEG);
    if (!(std::fabs(ratio) <= 1.0))
        return false;
    const double d = std::acos(ratio) * NAV_DEG_PER_RAD;
    const double west = vertexLon - d, east = vertexLon + d;
    const double chosen =
        std::fabs(DeltaAngle(east, lonHint)) < std::fabs(DeltaAngle(west, lonHint)) ? east : west;
    lon = NormalizeAngle180(chosen);
    return true;
}

void GreatCircleMidpoint(double lat1, double lon1, double lat2, double lon2, double& lat, double& lon)
{
    double distance = 0.0, bearing = 0.0;
    GreatCircleInverse(lat1, lon1, lat2, lon2, distance, bearing);
    GreatCircleDestination(lat1, lon1, bearing, distance / 2.0, lat, lon);
}

void CrossAlongTrack(double lat1, double lon1, double lat2, double lon2, double lat3, double lon3,
                     double& crossTrack, double& alongTrack)
{
    double d13 = 0.0, b13 = 0.0, d12 = 0.0, b12 = 0.0;
    GreatCircleInverse(lat1, lon1, lat3, lon3, d13, b13);
    GreatCircleInverse(lat1, lon1, lat2, lon2, d12, b12);
    const double d = d13 / NAV_NM_PER_DEGREE * NAV_RAD_PER_DEG;
    const double angle = (b13 - b12) * NAV_RAD_PER_DEG;
    const double xt = std::asin(Vek::navmath::ClampUnit(std::sin(d) * std::sin(angle)));
    // tan(along) = tan(d13) cos(angle) of the right spherical triangle: no division by cos(xt).
    const double at = std::atan2(std::sin(d) * std::cos(angle), std::cos(d));
    crossTrack = xt * NAV_DEG_PER_RAD * NAV_NM_PER_DEGREE;
    alongTrack = at * NAV_DEG_PER_RAD * NAV_NM_PER_DEGREE;
}

void CrossTrackOnMeridian(double a, double b, double c, double& crossTrack)
{
    // At a = +-90 degrees the quotient grows without bound; the clamp keeps the limit, a quarter circle.
    const double x =
        std::sin((a - b) * NAV_RAD_PER_DEG) * std::cos(c * NAV_RAD_PER_DEG) / std::cos(a * NAV_RAD_PER_DEG);
    crossTrack = std::asin(Vek::navmath::ClampUnit(x)) * NAV_DEG_PER_RAD * NAV_NM_PER_DEGREE;
}

void CrossTrackFromCourse(double lat, double lon, double course, double pointLat, double pointLon,
                          double& crossTrack)
{
    double vertexLat = 0.0, vertexLon = 0.0, trackLat = 0.0;
    GreatCircleVertex(lat, lon, course, vertexLat, vertexLon);
    LatitudeOnGreatCircle(vertexLat, pointLon, vertexLon, trackLat);
    CrossTrackOnMeridian(trackLat, pointLat, vertexLat, crossTrack);
}
