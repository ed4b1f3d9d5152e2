/*
 * Checks the great-circle, rhumb-line, closest-approach, earth-radius and relative-vector
 * functions against results that can be worked out by hand. Angles are mostly in degrees and
 * distances in nautical miles, so one degree of arc counts as 60. The functions return results
 * through reference arguments, and the tests reuse those variables from call to call. Some checks
 * therefore depend on the order of calls, such as those showing that a refused call leaves its
 * output alone or resets it.
 */
#include "navmath/ClosestApproach.h"
#include "navmath/EarthModel.h"
#include "navmath/GreatCircle.h"
#include "navmath/NavConstants.h"
#include "navmath/RelativeVector.h"
#include "navmath/RhumbLine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
TEST(GreatCircle, EdgeCases)
{
    double lat = 0, lon = 0, course = 0;
    // 60 NM is one degree of arc, so going east from 0, 0 ends at longitude 1 with the course
    // still 90.
    GreatCircleDestination(0, 0, 90, 60, lat, lon, course);
    EXPECT_NEAR(lat, 0, 1e-14);
    EXPECT_NEAR(lon, 1, 1e-14);
    EXPECT_NEAR(course, 90, 1e-12);

    // One degree north of 89 is the pole, where longitude has no meaning: the result is pinned to
    // longitude 0 and course 180, both exact.
    GreatCircleDestination(89, 0, 0, 60, lat, lon, course);
    EXPECT_NEAR(lat, 90, 1e-12);
    EXPECT_EQ(lon, 0);
    EXPECT_EQ(course, 180);

    // 179.5 + 1 = 180.5 has to come back wrapped as -179.5.
    GreatCircleDestination(0, 179.5, 90, 60, lat, lon, course);
    EXPECT_NEAR(lon, -179.5, 1e-12);
    // Backwards: west, still travelling west at the end.
    GreatCircleDestination(0, 0, 90, -60, lat, lon, course);
    EXPECT_NEAR(lon, -1, 1e-14);
    EXPECT_NEAR(course, 270, 1e-12);

    double distance = -1, bearing = -1;
    GreatCircleInverse(0, 0, 0, 1, distance, bearing);
    EXPECT_NEAR(distance, 60, 1e-12);
    EXPECT_NEAR(bearing, 90, 1e-12);
    // Points 1e-9 degrees apart count as coincident: distance and bearing are exactly 0 instead of
    // a direction made of rounding noise.
    GreatCircleInverse(12, 34, 12, 34 + 1e-9, distance, bearing);
    EXPECT_EQ(distance, 0);
    EXPECT_EQ(bearing, 0);
    // The short way leads east over the 180th meridian, 1 degree and not 359.
    GreatCircleInverse(0, 179.5, 0, -179.5, distance, bearing);
    EXPECT_NEAR(distance, 60, 1e-12);
    EXPECT_NEAR(bearing, 90, 1e-12);
    GreatCircleInverse(10, 20, 30, 20, distance, bearing);
    EXPECT_EQ(bearing, 0);

    double midLat = 0, midLon = 0;
    // Averaging the longitudes would give 0, on the far side of the earth.
    GreatCircleMidpoint(0, 170, 0, -170, midLat, midLon);
    EXPECT_NEAR(midLat, 0, 1e-12);
    EXPECT_NEAR(midLon, 180, 1e-12);
    // Points on one parallel: the great-circle midpoint lies poleward of it.
    GreatCircleMidpoint(60, 0, 60, 90, midLat, midLon);
    EXPECT_NEAR(midLon, 45, 1e-12);
    // tan(60) / cos(45) = 2.449, which puts the midpoint at about 67.8 degrees.
    EXPECT_NEAR(midLat,
                std::atan(std::tan(60 * NAV_RAD_PER_DEG) / std::cos(45 * NAV_RAD_PER_DEG)) * NAV_DEG_PER_RAD,
                1e-12);
}

TEST(GreatCircle, IntersectionVertexAndTracks)
{
    double lat = 0, lon = 0;
    // Courses 45 and 315 mirror each other about longitude 5; tan(lat) = sin(5) gives a latitude
    // of about 4.98.
    EXPECT_TRUE(GreatCircleIntersection(0, 0, 45, 0, 10, 315, lat, lon));
    EXPECT_NEAR(lon, 5, 1e-12);
    EXPECT_GT(lat, 4.9);
    // Both courses run along the equator, so there is no single crossing point; the latitude comes
    // back as 0.
    EXPECT_FALSE(GreatCircleIntersection(0, 0, 90, 0, 10, 90, lat, lon));
    EXPECT_EQ(lat, 0);
    // A shared starting point is refused too, even though the courses differ.
    EXPECT_FALSE(GreatCircleIntersection(5, 5, 10, 5, 5, 20, lat, lon));

    double vLat = 0, vLon = 0;
    // At the vertex cos(vLat) = sin(course) * cos(lat). A circle leaving the equator at 45 degrees
    // therefore peaks at latitude 45, a quarter turn further on.
    GreatCircleVertex(0, 0, 45, vLat, vLon);
    EXPECT_NEAR(vLat, 45, 1e-12);
    EXPECT_NEAR(vLon, 90, 1e-12);
    // A meridian has its vertex at the pole, and the longitude stays that of the start.
    GreatCircleVertex(30, 10, 0, vLat, vLon);
    EXPECT_EQ(vLat, 90);
    EXPECT_EQ(vLon, 10);
    // sin(60) * cos(30) = 0.75, a vertex latitude of about 41.4.
    GreatCircleVertex(30, 10, 60, vLat, vLon);
    EXPECT_NEAR(std::cos(vLat * NAV_RAD_PER_DEG),
                std::sin(60 * NAV_RAD_PER_DEG) * std::cos(30 * NAV_RAD_PER_DEG), 1e-12);
    double onCircle = 0;
    // Going back from the vertex to the starting longitude 10 must return the starting latitude
    // 30.
    LatitudeOnGreatCircle(vLat, 10, vLon, onCircle);
    EXPECT_NEAR(onCircle, 30, 1e-12);

    double lonAt = 99;
    // Neither circle reaches the latitude asked for: a vertex at 0 stays below 5, and one at 30
    // below 40. The 99 shows that a refusal leaves the output untouched.
    EXPECT_FALSE(LongitudeAtLatitude(0, 0, 10, 5, lonAt));
    EXPECT_FALSE(LongitudeAtLatitude(0, 30, 10, 40, lonAt));
    EXPECT_EQ(lonAt, 99);
    // With its vertex at 45 N, 0 E the circle cuts the equator at -90 and 90; the first argument
    // selects the crossing nearer to it.
    EXPECT_TRUE(LongitudeAtLatitude(-100, 45, 0, 0, lonAt));
    EXPECT_NEAR(lonAt, -90, 1e-12);
    EXPECT_TRUE(LongitudeAtLatitude(100, 45, 0, 0, lonAt));
    EXPECT_NEAR(lonAt, 90, 1e-12);

    double cross = 0, along = 0;
    // The track runs east along the equator. A point to its left (north) has a negative cross
    // distance, one to its right a positive one, and a point behind the start a negative along
    // distance.
    CrossAlongTrack(0, 0, 0, 10, 1, 5, cross, along);
    EXPECT_NEAR(cross, -60, 1e-9);
    EXPECT_NEAR(along, 300, 1e-9);
    CrossAlongTrack(0, 0, 0, 10, -1, -5, cross, along);
    EXPECT_NEAR(cross, 60, 1e-9);
    EXPECT_NEAR(along, -300, 1e-9);
    // A point at the pole of the track: a quarter circle off it (along the track it is anywhere).
    CrossAlongTrack(0, 0, 0, 10, 90, 0, cross, along);
    EXPECT_NEAR(cross, -5400, 1e-9);
    EXPECT_TRUE(std::isfinite(along));

    double xt = 1;
    CrossTrackOnMeridian(90, 10, 20, xt);
    EXPECT_NEAR(xt, 5400, 1e-9);
    // The track given by a course must yield the same -60 as the track given by two points above.
    CrossTrackFromCourse(0, 0, 90, 1, 5, xt);
    EXPECT_NEAR(xt, -60, 1e-9);
}

TEST(ClosestApproach, PointsAndVessels)
{
    double distance = 0, time = 0, lat = 0, lon = 0;
    // The own ship passes abeam of the point at longitude 1, after 60 NM at 10 knots: 6 hours,
    // returned in seconds.
    ClosestApproachToPoint(0, 0, 10, 90, 1, 1, distance, time, lat, lon);
    EXPECT_NEAR(distance, 60, 1e-9);
    EXPECT_NEAR(time, 6 * 3600, 1e-6);
    EXPECT_NEAR(lon, 1, 1e-12);
    // Without speed the closest approach is now, at the starting position.
    ClosestApproachToPoint(0, 0, 0, 90, 1, 1, distance, time, lat, lon);
    EXPECT_EQ(time, 0);
    EXPECT_EQ(lon, 0);

    // Head-on along the equator at 10 knots each, 60 NM apart: they meet after 3 hours.
    ClosestApproachMoving(0, 0, 10, 90, 0, 1, 10, 270, distance, time, lat, lon);
    EXPECT_NEAR(distance, 0, 1e-9);
    EXPECT_NEAR(time, 3 * 3600, 1e-6);
    EXPECT_NEAR(lon, 0.5, 1e-12);
    // Equal speed and course keep the distance constant, so no moment is closest and time 0 is
    // reported.
    ClosestApproachMoving(0, 0, 10, 90, 0, 1, 10, 90, distance, time, lat, lon);
    EXPECT_NEAR(distance, 60, 1e-9);
    EXPECT_EQ(time, 0);

    // A target 60 NM east, 30 NM south steaming north at 10 knots crosses the own track (due
    // east at 10 knots along the equator) in 3 hours, 30 NM ahead of the own ship.
    TrackCrossing(0, 0, 0, 0, 10, 90, -0.5, 1, 10, 0, distance, time);
    EXPECT_NEAR(time, 3 * 3600, 1.0);
    EXPECT_NEAR(distance, 30, 1e-3);
    // A target on the same course, or one steaming away to the south, gives no crossing ahead:
    // time is -1 and distance 0.
    TrackCrossing(0, 0, 0, 0, 10, 90, -0.5, 1, 10, 90, distance, time);
    EXPECT_EQ(time, -1);
    TrackCrossing(0, 0, 0, 0, 10, 90, -0.5, 1, 10, 180, distance, time);
    EXPECT_EQ(time, -1);
    EXPECT_EQ(distance, 0);
}

TEST(RhumbLine, EdgeCases)
{
    double distance = 0, bearing = 0;
    // One degree of latitude is 1.0000508 on the Mercator scale, so the bearing is atan(1 /
    // 1.0000508), just under 45.
    EXPECT_TRUE(RhumbInverse(0, 0, 1, 1, distance, bearing));
    EXPECT_NEAR(bearing, 44.99855, 1e-5);
    EXPECT_NEAR(distance, 84.8507, 1e-4);
    EXPECT_TRUE(RhumbInverse(10, 5, 10, 4, distance, bearing));
    EXPECT_EQ(bearing, 270);
    EXPECT_TRUE(RhumbInverse(10, 5, 9, 5, distance, bearing));
    EXPECT_EQ(bearing, 180);
    EXPECT_NEAR(distance, 60, 1e-12);
    // A start at the pole returns false but still fills in the distance, 10 degrees * 60.
    EXPECT_FALSE(RhumbInverse(90, 0, 80, 0, distance, bearing));
    EXPECT_NEAR(distance, 600, 1e-9);

    double lat = 0, lon = 0;
    // This close to the pole the rhumb line is given up: the call returns false with the
    // great-circle latitude, compared exactly.
    EXPECT_FALSE(RhumbDestination(89.999999995, 0, 0, 60, lat, lon));
    double gcLat = 0, gcLon = 0;
    GreatCircleDestination(89.999999995, 0, 0, 60, gcLat, gcLon);
    EXPECT_EQ(lat, gcLat);
    // cos(60) = 0.5, so 30 NM along this parallel span a whole degree of longitude, and the
    // latitude must not drift.
    EXPECT_TRUE(RhumbDestination(60, 0, 90, 30, lat, lon));
    EXPECT_EQ(lat, 60);
    EXPECT_NEAR(lon, 1, 1e-12);

    // The latitude is the plain mean, but the longitude follows the meridional parts and falls
    // slightly short of 0.5.
    EXPECT_TRUE(RhumbMidpoint(0, 0, 1, 1, lat, lon));
    EXPECT_EQ(lat, 0.5);
    EXPECT_NEAR(lon, MeridionalPartsDifference(0, 0.5) / MeridionalPartsDifference(0, 1), 1e-15);
    EXPECT_TRUE(RhumbMidpoint(10, 170, 10, -170, lat, lon));
    EXPECT_NEAR(lon, 180, 1e-12);
    EXPECT_FALSE(RhumbMidpoint(90, 0, 80, 20, lat, lon));

    EXPECT_NEAR(MercatorLatitude(1), 1.0000508, 1e-7);
    EXPECT_NEAR(InverseMercatorLatitude(MercatorLatitude(71.3)), 71.3, 1e-12);

    // Cross is positive to the right of the direction of travel, and along counts from the first
    // point: heading west from 10 to longitude 4 makes 6 * 60 = 360.
    struct Offsets
    {
        const char* label;
        double lat1, lon1, lat2, lon2, lat3, lon3, cross, along;
    } rows[] = {
        {"meridian northwards", 0, 0, 10, 0, 5, 1, 60 * std::cos(5 * NAV_RAD_PER_DEG), 300},
        {"meridian southwards", 10, 0, 0, 0, 5, 1, -60 * std::cos(5 * NAV_RAD_PER_DEG), 300},
        {"parallel eastwards", 0, 0, 0, 10, -1, 4, 60, 240},
        {"parallel westwards", 0, 10, 0, 0, -1, 4, -60, 360},
    };
    for (const auto& r : rows)
    {
        double cross = 0, along = 0;
        EXPECT_TRUE(RhumbOffsets(r.lat1, r.lon1, r.lat2, r.lon2, r.lat3, r.lon3, cross, along)) << r.label;
        EXPECT_NEAR(cross, r.cross, 1e-9) << r.label;
        EXPECT_NEAR(along, r.along, 1e-9) << r.label;
    }
    // A point on the line itself and one off it on an oblique line.
    double cross = 0, along = 0;
    double lineDistance = 0, lineBearing = 0;
    RhumbInverse(10, 20, 20, 35, lineDistance, lineBearing);
    RhumbDestination(10, 20, lineBearing, 120, lat, lon);
    ASSERT_TRUE(RhumbOffsets(10, 20, 20, 35, lat, lon, cross, along));
    EXPECT_NEAR(cross, 0, 1e-6);
    EXPECT_NEAR(along, 120, 1e-6);
    double offLat = 0, offLon = 0;
    // A step of 5 NM square to the line changes cross only; along stays 120. Bearing + 90 is the
    // positive side.
    RhumbDestination(lat, lon, lineBearing + 90, 5, offLat, offLon);
    RhumbOffsets(10, 20, 20, 35, offLat, offLon, cross, along);
    EXPECT_NEAR(cross, 5, 1e-6);
    EXPECT_NEAR(along, 120, 1e-6);
    RhumbDestination(lat, lon, lineBearing - 90, 5, offLat, offLon);
    RhumbOffsets(10, 20, 20, 35, offLat, offLon, cross, along);
    EXPECT_NEAR(cross, -5, 1e-6);
    // A line starting at the pole is refused, and cross is reset from the previous -5 to 0.
    EXPECT_FALSE(RhumbOffsets(90, 0, 10, 0, 5, 5, cross, along));
    EXPECT_EQ(cross, 0);
}

TEST(EarthModel, RadiiAndConversions)
{
    double M = 0, N = 0;
    // At the equator N equals the axis passed in, while M is smaller because of the flattening.
    EarthRadii(0, M, N, 6378137, 298.257223563);
    EXPECT_NEAR(M, 6335439.327, 1e-3);
    EXPECT_NEAR(N, 6378137, 1e-6);
    // A last argument of 0 means a sphere: both radii equal the one given.
    EarthRadii(45, M, N, 6371000, 0);
    EXPECT_EQ(M, 6371000);
    EXPECT_EQ(N, 6371000);

    double east = 0, north = 0;
    // One second of arc each way: about 30.9 m north, and half of that east because cos(60) = 0.5.
    LatLonDeltaToMetres(60, 1.0 / 3600, 1.0 / 3600, east, north, 6371000, 0);
    EXPECT_NEAR(east, 6371000 * NAV_RAD_PER_DEG / 3600 / 2, 1e-9);
    EXPECT_NEAR(north, 6371000 * NAV_RAD_PER_DEG / 3600, 1e-9);
    // The last argument adds to the radius: 100 + 10 = 110 for the north component.
    LatLonDeltaToMetresWithRadii(0, 1, 0, east, north, 100, 200, 10);
    EXPECT_NEAR(north, 110 * NAV_RAD_PER_DEG, 1e-12);

    double lat = 0, lon = 0;
    GeocentricToLatLon(1, 1, std::sqrt(2.0), lat, lon, 0, true);
    EXPECT_NEAR(lat, 45, 1e-12);
    EXPECT_NEAR(lon, 45, 1e-12);
    // On the polar axis x and y are both 0, and the final false asks for radians instead of
    // degrees.
    GeocentricToLatLon(0, 0, 1, lat, lon, 298.257223563, false);
    EXPECT_NEAR(lat, NAV_HALF_PI, 1e-15);
}

TEST(RelativeVector, WindAndCurrent)
{
    double speed = 0, direction = 0;
    // The first vector is taken from the second: 10 south minus 10 north is 20 towards 180.
    RelativeVector(10, 0, 0, 0, 10, 180, speed, direction, true);
    EXPECT_NEAR(speed, 20, 1e-12);
    EXPECT_NEAR(direction, 180, 1e-12);
    // A zero result has no direction, so only the speed is checked.
    RelativeVector(10, 0, 0, 0, 10, 0, speed, direction, true);
    EXPECT_NEAR(speed, 0, 1e-12);

    // 3 east minus 4 north gives length 5 towards 143.13.
    RelativeVectorTo(0, 0, 3, 90, 0, 0, 4, speed, direction, true);
    EXPECT_NEAR(speed, 5, 1e-12);
    EXPECT_NEAR(direction, 180 - std::atan2(3, 4) * NAV_DEG_PER_RAD, 1e-12);
    RelativeVectorTo(0, 0, 3, 0, 90, 90, 4, speed, direction, false);
    EXPECT_NEAR(speed, 1, 1e-12);
    EXPECT_NEAR(direction, 270, 1e-12);

    // Only the part of the previous 3-4-5 result along 90 remains, which is 3.
    RelativeVectorProjected(0, 0, 3, 90, 0, 0, 4, 90, speed, direction, true);
    EXPECT_NEAR(speed, 3, 1e-12);
    EXPECT_NEAR(direction, 90, 1e-12);
}
} // namespace
