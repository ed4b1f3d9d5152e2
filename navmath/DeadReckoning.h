// Dead reckoning: straight, circular and clothoid steps in the plane and on the sphere.
#pragma once

// Bearings and headings in degrees clockwise from north unless a name says radians. The plane
// steps change (east, north) in place and return true when they moved the point.

bool MoveAlongBearing(double& east, double& north, double distance, double bearing, double scale);
// Increments divided by the metres per unit east and north (for instance degrees from metres).
bool MoveAlongBearingScaled(double& east, double& north, double distance, double bearing,
                            double metresPerEast, double metresPerNorth, double factor);
// Step along a circle at a speed and turn rate (degrees per time unit) for a time.
bool MoveAlongArc(double& east, double& north, double speed, double heading, double turnRate, double time);
bool MoveAlongArcScaled(double& east, double& north, double speed, double heading, double turnRate,
                        double metresPerEast, double metresPerNorth, double time);

// Turning-circle step on the sphere: time in seconds, speed in knots, turn rate in degrees per
// minute; gives the new position and heading and the circle's centre.
void TurnStep(double time, double lat, double lon, double heading, double course, double speed,
              double turnRate, double& newLat, double& newLon, double& newHeading, double& centreLat,
              double& centreLon);
// Constant-acceleration step along the heading (speed in m/s, acceleration in m/s^2, heading rate
// in degrees per second); false and nothing changed when the distance would be negative.
bool ConstantRateStep(double dt, double& lat, double& lon, double& value, double& heading, double& speed,
                      double valueRate, double acceleration, double headingRate);
// Integrates heading psi (radians), surge u and sway v (m/s, ahead and to starboard) and turn rate
// omega (radians/s) over dt with constant surge, sway and turn accelerations a, b and c, and moves
// the position (degrees) by the displacement.
void DeadReckonStep(double dt, double& lat, double& lon, double& psi, double& u, double& v, double& omega,
                    double a, double b, double c);
