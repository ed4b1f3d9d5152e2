// Differences of speed-and-direction vectors: true and relative wind and current.
#pragma once

// Speeds in any common unit, directions in degrees; the result is the magnitude and direction of
// the difference vector. With the flag set the directions are taken as they are, otherwise the
// first is relative to the heading h.

// V(v2, d2) - V(v1, d1) with d1 = a1 (flag) or a1 + h and d2 = (b - h) + (c - h) (flag) or b + c.
void RelativeVector(double v1, double a1, double b, double h, double v2, double c, double& speed,
                    double& direction, bool flag);
// V(v1, d1) - V(v2, d2) with d1 = a1 (flag) or a1 + h and d2 = a2 - h (flag) or a2.
void RelativeVectorTo(double x, double y, double v1, double a1, double a2, double h, double v2, double& speed,
                      double& direction, bool flag);
// As RelativeVectorTo with the second length v2 cos(a3' - d2), a3' = a3 (flag) or a3 + h.
void RelativeVectorProjected(double x, double y, double v1, double a1, double a2, double h, double v2,
                             double a3, double& speed, double& direction, bool flag);
