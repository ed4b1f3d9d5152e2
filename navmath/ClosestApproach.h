// Closest point of approach and track crossing of vessels on a spherical Earth.
#pragma once

// Positions in degrees, speeds in knots, courses in degrees, distances in nautical miles, times in
// seconds.

// Closest approach of a moving own ship to a fixed point: distance, time and own position then.
void ClosestApproachToPoint(double lat, double lon, double speed, double course, double targetLat,
                            double targetLon, double& distance, double& time, double& cpaLat, double& cpaLon);
// Closest approach of two moving vessels: their separation, the time and the own position then.
void ClosestApproachMoving(double lat, double lon, double speed, double course, double targetLat,
                           double targetLon, double targetSpeed, double targetCourse, double& distance,
                           double& time, double& cpaLat, double& cpaLon);
// When and how far apart the target crosses the own track; time -1 and distance 0 when it never
// does. A distance is negated when the target is then still astern from both own positions.
void TrackCrossing(double lat, double lon, double secondLat, double secondLon, double speed, double course,
                   double targetLat, double targetLon, double targetSpeed, double targetCourse,
                   double& distance, double& time);
