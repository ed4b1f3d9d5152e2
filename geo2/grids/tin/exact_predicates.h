// The two tests a Delaunay triangulation is made of, with the sign of the exact determinant for any finite
// coordinates whose products of four differences neither overflow nor fall below the smallest normal double:
// rounding decides no side, so a point far from the others loses no triangle beside them.
#pragma once

namespace Vek::geo2
{
// Positive when a, b, c turn anticlockwise, negative when clockwise, 0 when they lie on one line.
double orientation(double ax, double ay, double bx, double by, double cx, double cy);
// Positive when d lies inside the circle through a, b, c (taken anticlockwise), negative outside, 0 on it.
double in_circle(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy);
} // namespace Vek::geo2
