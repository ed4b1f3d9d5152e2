// Intersections of rays, lines, segments, circles and arcs in plane coordinates (x east, y north).
#pragma once

// Outputs are set to 0 first; a false (or 0) result leaves them 0. Bearings are degrees.

// Intersection of the lines through p1 and p2 with the bearings b1 and b2; false when parallel.
bool RayIntersection(double x1, double y1, double b1, double x2, double y2, double b2, double& x, double& y);
// Intersection of the infinite lines p1p2 and p3p4; false when they are parallel (|cross| < 1e-6).
bool LineIntersectionParam(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                           double y4, double& x, double& y);
// RayIntersection of the lines p1->p2 and p3->p4; either output may be null.
bool LineIntersection(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                      double* x, double* y);
// The line intersection lying strictly inside both segments in x and in y.
bool SegmentIntersection(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                         double y4, double* x, double* y);
// The line from p3 along p3->p4 meeting the segment p1p2; eastward is 1 for a segment bearing in
// [0, 180].
bool RaySegmentIntersection(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                            double y4, double& x, double& y, int& eastward);
// Points of the line p1p2 on the circle; returns how many (0, 1 or 2). Any output may be null.
int LineCircleIntersection(double x1, double y1, double x2, double y2, double xc, double yc, double r,
                           double* firstX, double* firstY, double* secondX, double* secondY);
// Intersection of the line e->g through the centre with the arc from bearing a1 to a2 of radius r;
// writes the arc's quadrant code in every case and returns 1 when found, else 0.
int RadialArcIntersection(double r, double a1, double a2, double xc, double yc, double ex, double ey,
                          double gx, double gy, double& x, double& y, int& quadrant);
