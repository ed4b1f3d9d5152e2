// Circle centres, circumcircles, bisectors, arc steps, closest approach and station/offset on survey lines.
#pragma once

// Plane coordinates x east, y north; bearings in degrees clockwise from north; a signed radius R
// turns clockwise (R > 0) or counter-clockwise (R < 0) from p1 to p2.

// Centre of the circle of radius |R| through p1 and p2, right of p1->p2 for R > 0. False when the
// points coincide, R is 0 or the chord exceeds the diameter (the centre is then the nearest
// construction: the chord's midpoint, or p1 + |R| along the chord by angles).
bool CircleCentre(double x1, double y1, double x2, double y2, const double& R, double& cx, double& cy,
                  bool byAngles);
// Centre and radius of the circle through three points; -1 for collinear points.
double Circumcircle(double x1, double y1, double x2, double y2, double x3, double y3, double& cx, double& cy);
// Bisector of the corner p1->p2=p3->p4; -1 unless p2 equals p3.
double BisectorDirection(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                         double y4);
bool QuadrantTurnCheck(int quadrant, double x0, double y0, double x1, double y1, double x2, double y2);
// Bearings from the centre to the arc's start and end, the end above the start; true when the two
// were exchanged to keep the sweep within a half turn.
bool ArcBearings(double sx, double sy, double ex, double ey, double cx, double cy, double& startBearing,
                 double& endBearing);
// Angular step dividing an arc into at least minSteps steps no longer than maxStep (at least 0.1
// degree); minSteps below 1 counts as 1 and a maxStep of 0 or less sets no length limit.
double ArcStepAngle(double startBearing, double endBearing, const double& radius, int minSteps,
                    double maxStep);
// Time of closest approach of two points moving at constant velocity (in the time unit of the
// speeds, negative when past), their distance and positions then.
double ClosestApproachPlane(double x1, double y1, double v1, double c1, double x2, double y2, double v2,
                            double c2, double& t, double& distance, double& px1, double& py1, double& px2,
                            double& py2);
// Point at station s on the straight or circular segment between two stationed ends; returns its
// tangent direction in radians.
double PointAtStation(double s, double x1, double y1, double s1, double x2, double y2, double s2, double R,
                      double& x, double& y);
// Station, distance to the end, signed offset (right positive), segment length and tangent bearing
// of point p against the segment; returns the station.
double StationOffset(double x1, double y1, double x2, double y2, double R, double px, double py,
                     double& along, double& remaining, double& offset, double& length, double& tangent);
