#include "navmath/ClosestApproach.h"

#include "navmath/AngleArithmetic.h"
#include "navmath/GreatCircle.h"
#include "navmath/NavConstants.h"
#include "navmath/PlaneGeometry.h"

#include <cmath>

namespace
{
constexpr double kTrackLength = 50.0;

// One attempt of TrackCrossing from an own position; false when the crossing lies in the past.
bool CrossingFrom(double lat, double lon, double speed, double course, double targetLat, double targetLon,
                  double targetSpeed, double targetCourse, double rate, double& hours, double& distance,
                  double& bearingOff)
{
    double aheadLat = 0, aheadLon = 0, behindLat = 0, behindLon = 0, cross = 0, along = 0;
    GreatCircleDestination(lat, lon, course, kTrackLength, aheadLat, aheadLon);
    GreatCircleDestination(lat, lon, course, -kTrackLength, behindLat, behindLon);
    CrossAlongTrack(aheadLat, aheadLon, behindLat, behindLon, targetLat, targetLon, cross, along);
    hours = cross / rate;
    if (hours < 0.0)
        return false;
    double ownLat = 0, ownLon = 0, tLat = 0, tLon = 0, bearing = 0;
    GreatCircleDestination(lat, lon, course, speed * hours, ownLat, ownLon);
    GreatCircleDestination(targetLat, targetLon, targetCourse, targetSpeed * hours, tLat, tLon);
    GreatCircleInverse(ownLat, ownLon, tLat, tLon, distance, bearing);
    bearingOff = std::fabs(DeltaAngle(bearing, course));
    return true;
}
} // namespace

void ClosestApproachToPoint(double lat, double lon, double speed, double course, double targetLat,
                            double targetLon, double& distance, double& time, double& cpaLat, double& cpaLon)
{
    double bearing = 0.0;
    GreatCircleInverse(lat, lon, targetLat, targetLon, distance, bearing);
    time = 0.0;
    cpaLat = lat;
    cpaLon = lon;
    if (std::fabs(speed) < 1e-8 || distance < 1e-8)
        return;
    double aheadLat = 0, aheadLon = 0, cross = 0, along = 0;
    GreatCircleDestination(lat, lon, course, kTrackLength, aheadLat, aheadLon);
    CrossAlongTrack(lat, lon, aheadLat, aheadLon, targetLat, targetLon, cross, along);
    time = along / speed * NAV_SECONDS_PER_HOUR;
    distance = std::fabs(cross);
    GreatCircleDestination(lat, lon, course, along, cpaLat, cpaLon);
}

void ClosestApproachMoving(double lat, double lon, double speed, double course, double targetLat,
                           double targetLon, double targetSpeed, double targetCourse, double& distance,
                           double& time, double& cpaLat, double& cpaLon)
{
    const double c1 = course * NAV_RAD_PER_DEG, c2 = targetCourse * NAV_RAD_PER_DEG;
    const double rx = speed * std::sin(c1) - targetSpeed * std::sin(c2);
    const double ry = speed * std::cos(c1) - targetSpeed * std::cos(c2);
    const double relative = Hypotenuse(rx, ry);
    double bearing = 0.0;
    GreatCircleInverse(lat, lon, targetLat, targetLon, distance, bearing);
    time = 0.0;
    cpaLat = lat;
    cpaLon = lon;
    if (relative < 1e-8 || distance < 1e-8)
        return;
    const double relativeCourse = DirectionDeg(rx, ry);
    double aheadLat = 0, aheadLon = 0, cross = 0, along = 0;
    GreatCircleDestination(lat, lon, relativeCourse, kTrackLength, aheadLat, aheadLon);
    CrossAlongTrack(lat, lon, aheadLat, aheadLon, targetLat, targetLon, cross, along);
    const double hours = along / relative;
    double tLat = 0, tLon = 0;
    GreatCircleDestination(lat, lon, course, speed * hours, cpaLat, cpaLon);
    GreatCircleDestination(targetLat, targetLon, targetCourse, targetSpeed * hours, tLat, tLon);
    GreatCircleInverse(cpaLat, cpaLon, tLat, tLon, distance, bearing);
    time = hours * NAV_SECONDS_PER_HOUR;
}

void TrackCrossing(double lat, double lon, double secondLat, double secondLon, double speed, double course,
                   double targetLat, double targetLon, double targetSpeed, double targetCourse,
                   double& distance, double& time)
{
    distance = 0.0;
    time = -1.0;
    const double rate = targetSpeed * std::sin(DeltaAngle(targetCourse, course) * NAV_RAD_PER_DEG);
    if (std::fabs(rate) < 1e-8)
        return;
    double hours = 0.0, separation = 0.0, off = 0.0;
    if (!CrossingFrom(lat, lon, speed, course, targetLat, targetLon, targetSpeed, targetCourse, rate, hours,
                      separation, off))
        return;
    if (off >= 100.0)
    {
        if (!CrossingFrom(secondLat, secondLon, speed, course, targetLat, targetLon, targetSpeed,
                          targetCourse, rate, hours, separation, off))
            return;
        separation = (off >= 100.0) ? -separation : 0.0;
    }
    distance = separation;
    time = hours * NAV_SECONDS_PER_HOUR;
}
