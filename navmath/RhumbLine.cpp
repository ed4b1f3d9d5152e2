/*
 * Solves constant-bearing courses by replacing latitude with its Mercator ordinate, in which such
 * a course is straight and longitude change equals ordinate change times the tangent of the
 * bearing. Destination, inverse and midpoint rest on MeridionalPartsDifference; RhumbOffsets drops
 * a perpendicular in that plane and measures both legs with RhumbInverse. Polar latitudes are
 * screened first because the ordinate grows without bound there. Courses along a meridian or
 * parallel take their own branches, where the general quotients would lose meaning.
 */
#include "navmath/RhumbLine.h"

#include "navmath/AngleArithmetic.h"
#include "navmath/AngleNormalize.h"
#include "navmath/GreatCircle.h"
#include "navmath/NavConstants.h"
#include "navmath/PlaneIntersections.h"

#include <cmath>

namespace
{
constexpr double kPoleLatitude = 89.99999999;

// Latitudes beyond 90 count as polar too, which matters for the unclamped sum in RhumbDestination.
bool AtPole(double lat)
{
    return std::fabs(lat) > kPoleLatitude;
}
} // namespace

double MercatorLatitude(double lat)
{
    // asinh(tan(lat)) equals ln tan(lat/2 + 45 degrees) but treats north and south symmetrically
    // and gives exactly 0 at the equator. Latitude 60 maps to about 75.456.
    return std::asinh(std::tan(lat * NAV_RAD_PER_DEG)) * NAV_DEG_PER_RAD;
}

double InverseMercatorLatitude(double y)
{
    return std::atan(std::sinh(y * NAV_RAD_PER_DEG)) * NAV_DEG_PER_RAD;
}

double MeridionalPartsDifference(double lat1, double lat2)
{
    const double difference = MercatorLatitude(lat2) - MercatorLatitude(lat1);
    // The limit is half a radian of ordinate, about 28.6; from there on the plain subtraction
    // loses few digits.
    if (std::fabs(difference) >= 0.5 * NAV_DEG_PER_RAD)
        return difference;
    // Close latitudes: atanh(s2) - atanh(s1) = atanh((s2 - s1) / (1 - s1 s2)) with both differences
    // written without cancellation, so that short and nearly east-west lines keep every digit (the
    // argument stays below tanh(0.5), where atanh is well conditioned).
    const double p1 = lat1 * NAV_RAD_PER_DEG, p2 = lat2 * NAV_RAD_PER_DEG;
    const double c1 = std::cos(p1), c2 = std::cos(p2);
    // The difference is taken in degrees, where it is exact, before the conversion.
    const double numerator =
        2.0 * std::cos((p1 + p2) / 2.0) * std::sin((lat2 - lat1) * NAV_RAD_PER_DEG / 2.0);
    // Equals 1 - s1 s2, because c1^2 + c2^2 + (s2 - s1)^2 = 2 - 2 s1 s2. A sum of squares avoids
    // the cancellation that 1 - s1 s2 suffers near a pole.
    const double denominator = (c1 * c1 + c2 * c2 + numerator * numerator) / 2.0;
    return std::atanh(numerator / denominator) * NAV_DEG_PER_RAD;
}

bool RhumbDestination(double lat1, double lon1, double bearing, double distance, double& lat2, double& lon2)
{
    const double theta = bearing * NAV_RAD_PER_DEG;
    // Along a rhumb line the latitude changes in proportion to distance, so this holds for the
    // whole leg and not just for short steps.
    lat2 = lat1 + std::cos(theta) * distance / NAV_NM_PER_DEGREE;
    if (AtPole(lat1) || AtPole(lat2))
    {
        GreatCircleDestination(lat1, lon1, bearing, distance, lat2, lon2);
        return false;
    }
    double dlon = 0.0;
    // On a nearly east-west course the general formula multiplies a vanishing ordinate difference
    // by a huge tangent. The departure divided by the cosine of the latitude replaces it: at
    // latitude 60 a mile east covers twice the longitude it does at the equator.
    if (std::fabs(lat2 - lat1) < 1e-8)
        dlon = std::sin(theta) * distance / std::cos(lat1 * NAV_RAD_PER_DEG) / NAV_NM_PER_DEGREE;
    else
        dlon = MeridionalPartsDifference(lat1, lat2) * std::tan(theta);
    lon2 = NormalizeAngle180(lon1 + dlon);
    return true;
}

bool RhumbInverse(double lat1, double lon1, double lat2, double lon2, double& distance, double& bearing)
{
    if (AtPole(lat1) || AtPole(lat2))
    {
        GreatCircleInverse(lat1, lon1, lat2, lon2, distance, bearing);
        return false;
    }
    const double dlat = lat2 - lat1;
    const double dlon = DeltaAngle(lon2, lon1);
    // A meridian leg needs no ordinates. Coincident points also end here, with distance 0 and
    // bearing 0.
    if (std::fabs(dlon) < 1e-8)
    {
        distance = std::fabs(dlat * NAV_NM_PER_DEGREE);
        bearing = dlat >= 0.0 ? 0.0 : 180.0;
        return true;
    }
    // The ordinate difference is close to 0 here and would be the divisor in the general distance
    // formula.
    if (std::fabs(dlat) < 1e-8)
    {
        distance = std::fabs(std::cos(lat1 * NAV_RAD_PER_DEG) * dlon * NAV_NM_PER_DEGREE);
        bearing = dlon >= 0.0 ? 90.0 : 270.0;
        return true;
    }
    const double parts = MeridionalPartsDifference(lat1, lat2);
    // East comes first in atan2, so the angle runs clockwise from north. dlat and parts have the
    // same sign, which keeps the distance below positive.
    double theta = std::atan2(dlon, parts);
    // dlat / cos(theta), without the cosine of a nearly east-west bearing.
    distance = dlat * std::hypot(dlon, parts) / parts * NAV_NM_PER_DEGREE;
    // Removes a minute negative angle before normalising, so a northerly course does not come out
    // as almost 360.
    if (std::fabs(theta) < 1e-8)
        theta = 0.0;
    bearing = NormalizeAngle360(theta * NAV_DEG_PER_RAD);
    return true;
}

bool RhumbMidpoint(double lat1, double lon1, double lat2, double lon2, double& lat, double& lon)
{
    // Equal latitude steps are equal distances on a rhumb line, so the mean latitude is also the
    // halfway point by distance.
    lat = (lat1 + lat2) / 2.0;
    if (AtPole(lat1) || AtPole(lat2))
    {
        lon = MeanAngle180(lon1, lon2);
        return false;
    }
    if (std::fabs(lat1 - lat2) < 1e-8)
    {
        lon = MeanAngle180(lon1, lon2);
        return true;
    }
    const double dlon = DeltaAngle(lon2, lon1);
    // Longitude advances with the ordinate, not with latitude. From latitude 0 to 60 the midpoint
    // at 30 has covered about 31.47 / 75.46 = 0.417 of the longitude difference.
    lon = NormalizeAngle180(lon1 + dlon * MeridionalPartsDifference(lat1, lat) /
                                       MeridionalPartsDifference(lat1, lat2));
    return true;
}

bool RhumbOffsets(double lat1, double lon1, double lat2, double lon2, double lat3, double lon3,
                  double& crossTrack, double& alongTrack)
{
    crossTrack = 0.0;
    alongTrack = 0.0;
    if (AtPole(lat1) || AtPole(lat2) || AtPole(lat3))
        return false;
    const double dlat = lat2 - lat1;
    const double dlon = DeltaAngle(lon2, lon1);
    if (std::fabs(dlon) < 1e-8)
    {
        // The sense flips both offsets on a southbound line, where right is west and progress is
        // toward lower latitudes.
        const double sense = dlat >= 0.0 ? 1.0 : -1.0;
        alongTrack = sense * (lat3 - lat1) * NAV_NM_PER_DEGREE;
        crossTrack = sense * DeltaAngle(lon3, lon1) * std::cos(lat3 * NAV_RAD_PER_DEG) * NAV_NM_PER_DEGREE;
        return true;
    }
    if (std::fabs(dlat) < 1e-8)
    {
        const double sense = dlon >= 0.0 ? 1.0 : -1.0;
        alongTrack = sense * DeltaAngle(lon3, lon1) * std::cos(lat1 * NAV_RAD_PER_DEG) * NAV_NM_PER_DEGREE;
        // Heading east, right is south, so a point 3 at a lower latitude gives a positive value.
        crossTrack = sense * (lat1 - lat3) * NAV_NM_PER_DEGREE;
        return true;
    }
    // In the Mercator plane (x longitude, y meridional part) the rhumb line is straight and, the
    // projection being conformal, the perpendicular from point 3 meets it at the foot.
    double lineDistance = 0.0, lineBearing = 0.0;
    // The result can be ignored, since the polar cases that make RhumbInverse return false were
    // excluded above.
    RhumbInverse(lat1, lon1, lat2, lon2, lineDistance, lineBearing);
    // Point 3 is placed relative to lon1 so that both share one continuous x axis; the foot is
    // brought back into range afterwards.
    const double x3 = lon1 + DeltaAngle(lon3, lon1);
    const double y1 = MercatorLatitude(lat1), y3 = MercatorLatitude(lat3);
    double footX = 0.0, footY = 0.0;
    if (!RayIntersection(lon1, y1, lineBearing, x3, y3, lineBearing + 90.0, footX, footY))
        return false;
    const double footLat = InverseMercatorLatitude(footY);
    const double footLon = NormalizeAngle180(footX);
    double along = 0.0, alongBearing = 0.0, cross = 0.0, crossBearing = 0.0;
    RhumbInverse(lat1, lon1, footLat, footLon, along, alongBearing);
    RhumbInverse(footLat, footLon, lat3, lon3, cross, crossBearing);
    // The foot lies either ahead of point 1 or behind it, so the two bearings differ by about 0 or
    // 180. A limit of 100 separates these cases with ample room for rounding. The cross-track sign
    // is found the same way against the perpendicular.
    alongTrack = BearingWithin(lineBearing, alongBearing, 100.0) ? along : -along;
    crossTrack = BearingWithin(lineBearing + 90.0, crossBearing, 100.0) ? cross : -cross;
    return true;
}
