// Directions, distances, offsets and side-of-line tests on plane coordinates (x east, y north).
#pragma once

// Angles are degrees and bearings run clockwise from north unless a name says radians.
void RotateClockwise90(double& x, double& y);
void RotateCounterClockwise90(double& x, double& y);
void NegatePair(double& x, double& y);
// Counter-clockwise rotation by an angle in degrees.
void RotateByAngle(double& x, double& y, double angle);
double Hypotenuse(double a, double b);
double Norm3(double a, double b, double c);
// The norm of (a, b); the six leading values are ignored.
double NormOfPoint(double ignored1, double ignored2, double ignored3, double ignored4, double ignored5,
                   double ignored6, double a, double b);
// Bearing of (dx, dy) in [0, 360); 0 for (0, 0) and for results within 1e-10 of a full turn.
double DirectionDeg(double dx, double dy);
// The same in radians in [0, 2pi).
double DirectionRad(double dx, double dy);
void PolarPoint(double x, double y, double distance, double bearing, double& outX, double& outY);
void PolarPoint3D(double x, double y, double z, double distance, double azimuth, double elevation,
                  double& outX, double& outY, double& outZ);
// A vessel offset (a to starboard, b forward) turned by the heading and added to (x0, y0).
void RotateOffset(double x0, double y0, double a, double b, double heading, double& x, double& y);
void RotateOffsetAbout(double x0, double y0, double xr, double yr, double x, double y, double heading,
                       double& outX, double& outY);
// Speed over a time step in seconds; a step of more than half a day backwards crosses midnight.
// 0 when the step is 0 or exactly one day backwards.
double SpeedFromDelta(double dx, double dy, double dt);
// Difference of the components along direction e of the vectors (a, b) and (c, d) (direction, length).
double ComponentDifference(double a, double b, double c, double d, double e);

// +1 when p3 lies right of the line p1->p2, -1 left, 0 within 1e-10.
int SideOfLine(double x1, double y1, double x2, double y2, double x3, double y3);
// +1 when p3 lies left of p1->p2 by more than the tolerance, -1 right, else 0.
int SideOfLineTol(double x1, double y1, double x2, double y2, double x3, double y3, double tolerance);
// Position of the foot of p3 along p1->p2 as a fraction of its length.
double ProjectionParameter(double x1, double y1, double x2, double y2, double x3, double y3);
// Distance of p3 from the line p1->p2, positive to the right.
double SignedOffset(double x1, double y1, double x2, double y2, double x3, double y3);
// True when p lies inside the triangle abc; on an edge or vertex too unless strict.
bool PointInTriangle(double px, double py, double ax, double ay, double bx, double by, double cx, double cy,
                     bool strict);
