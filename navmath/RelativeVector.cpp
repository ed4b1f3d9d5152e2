/*
 * Subtracts speed-and-direction vectors by splitting them into east and north parts and converting
 * the result back. The public functions prepare the directions and leave the subtraction to
 * DifferenceOf. Operand order matters: RelativeVector takes the first vector from the second,
 * while the other two take the second from the first.
 */
#include "navmath/RelativeVector.h"

#include "navmath/NavConstants.h"
#include "navmath/PlaneGeometry.h"

#include <cmath>

namespace
{
// Magnitude and direction of V(va, da) - V(vb, db).
void DifferenceOf(double va, double da, double vb, double db, double& speed, double& direction)
{
    // 10 at 90 minus 10 at 0 gives east 10 and north -10, a vector of about 14.14 at 135.
    const double east = va * std::sin(da * NAV_RAD_PER_DEG) - vb * std::sin(db * NAV_RAD_PER_DEG);
    const double north = va * std::cos(da * NAV_RAD_PER_DEG) - vb * std::cos(db * NAV_RAD_PER_DEG);
    speed = Hypotenuse(east, north);
    direction = DirectionDeg(east, north);
}
} // namespace

void RelativeVector(double v1, double a1, double b, double h, double v2, double c, double& speed,
                    double& direction, bool flag)
{
    const double d1 = flag ? a1 : a1 + h;
    // Sums beyond 360 need no reduction, since the directions are used through sine and cosine.
    const double d2 = flag ? (b - h) + (c - h) : b + c;
    DifferenceOf(v2, d2, v1, d1, speed, direction);
}

void RelativeVectorTo(double, double, double v1, double a1, double a2, double h, double v2, double& speed,
                      double& direction, bool flag)
{
    const double d1 = flag ? a1 : a1 + h;
    const double d2 = flag ? a2 - h : a2;
    DifferenceOf(v1, d1, v2, d2, speed, direction);
}

void RelativeVectorProjected(double, double, double v1, double a1, double a2, double h, double v2, double a3,
                             double& speed, double& direction, bool flag)
{
    const double d1 = flag ? a1 : a1 + h;
    const double d2 = flag ? a2 - h : a2;
    const double a3p = flag ? a3 : a3 + h;
    // The cosine turns negative when the directions differ by more than 90, which reverses the
    // second vector.
    DifferenceOf(v1, d1, v2 * std::cos((a3p - d2) * NAV_RAD_PER_DEG), d2, speed, direction);
}
