/*
 * Bearing, distance and side-of-line arithmetic that works purely on its arguments and keeps no
 * state. Directions come from atan2 with the east difference first, and PolarPoint reverses that
 * with sine for x and cosine for y, so both sides must keep the same axis convention. The side and
 * offset functions share one cross product, whose sign tells left from right and whose size is the
 * offset times the line length. Coincident points and zero time steps give 0 instead of a division
 * by zero.
 */
#include "navmath/PlaneGeometry.h"

#include "navmath/AngleArithmetic.h"
#include "navmath/NavConstants.h"

#include <cmath>

namespace
{
int Sign(double v)
{
    return (v > 0.0) - (v < 0.0);
}
} // namespace

// North (0, 1) becomes east (1, 0); the saved x is needed because x is overwritten before y is
// computed.
void RotateClockwise90(double& x, double& y)
{
    const double t = x;
    x = y;
    y = -t;
}

void RotateCounterClockwise90(double& x, double& y)
{
    const double t = x;
    x = -y;
    y = t;
}

void NegatePair(double& x, double& y)
{
    x = -x;
    y = -y;
}

void RotateByAngle(double& x, double& y, double angle)
{
    const double s = std::sin(angle * NAV_RAD_PER_DEG), c = std::cos(angle * NAV_RAD_PER_DEG);
    // Both inputs are copied first, since the second assignment still needs the old x.
    const double px = x, py = y;
    x = c * px - s * py;
    y = c * py + s * px;
}

double Hypotenuse(double a, double b)
{
    return std::sqrt(a * a + b * b);
}

double Norm3(double a, double b, double c)
{
    return std::sqrt(a * a + b * b + c * c);
}

double NormOfPoint([[maybe_unused]] double ignored1, [[maybe_unused]] double ignored2,
                   [[maybe_unused]] double ignored3, [[maybe_unused]] double ignored4,
                   [[maybe_unused]] double ignored5, [[maybe_unused]] double ignored6, double a, double b)
{
    return Hypotenuse(a, b);
}

double DirectionRad(double dx, double dy)
{
    if (dx == 0.0 && dy == 0.0)
        return 0.0;
    double a = std::atan2(dx, dy);
    if (a < 0.0)
        a += NAV_TWO_PI;
    // A tiny negative angle such as -1e-12 lands just below a full turn after the shift; folding
    // it to 0 keeps north from appearing as both 0 and almost 2pi.
    if (std::fabs(a - NAV_TWO_PI) < 1e-10)
        a = 0.0;
    return a;
}

double DirectionDeg(double dx, double dy)
{
    if (dx == 0.0 && dy == 0.0)
        return 0.0;
    double a = std::atan2(dx, dy) * NAV_DEG_PER_RAD;
    if (a < 0.0)
        a += 360.0;
    if (std::fabs(a - 360.0) < 1e-10)
        a = 0.0;
    return a;
}

void PolarPoint(double x, double y, double distance, double bearing, double& outX, double& outY)
{
    const double b = bearing * NAV_RAD_PER_DEG;
    outX = x + distance * std::sin(b);
    outY = y + distance * std::cos(b);
}

void PolarPoint3D(double x, double y, double z, double distance, double azimuth, double elevation,
                  double& outX, double& outY, double& outZ)
{
    const double e = elevation * NAV_RAD_PER_DEG;
    // The slant distance is reduced to its horizontal part before the plane step; the sine part
    // goes into z.
    PolarPoint(x, y, distance * std::cos(e), azimuth, outX, outY);
    outZ = z + distance * std::sin(e);
}

void RotateOffset(double x0, double y0, double a, double b, double heading, double& x, double& y)
{
    // With heading 90 an offset of a = 0, b = 10 gives x0 + 10 and an unchanged y0: forward has
    // become east.
    const double s = std::sin(heading * NAV_RAD_PER_DEG), c = std::cos(heading * NAV_RAD_PER_DEG);
    x = x0 + c * a + s * b;
    y = y0 + c * b - s * a;
}

void RotateOffsetAbout(double x0, double y0, double xr, double yr, double x, double y, double heading,
                       double& outX, double& outY)
{
    // The reference point (xr, yr) itself maps onto (x0, y0), because its offset is zero.
    RotateOffset(x0, y0, x - xr, y - yr, heading, outX, outY);
}

double SpeedFromDelta(double dx, double dy, double dt)
{
    const double distance = Hypotenuse(dx, dy);
    if (dt > 0.0)
        return distance / dt;
    // A step from 86390 s to 10 s arrives as -86380 and becomes 20 s. Smaller backward steps stay
    // negative here and count by their size below.
    if (dt < -43200.0)
        dt += NAV_SECONDS_PER_DAY;
    // This test must follow the midnight correction, which can itself produce 0.
    if (dt == 0.0)
        return 0.0;
    return distance / std::fabs(dt);
}

double ComponentDifference(double a, double b, double c, double d, double e)
{
    return b * std::cos(DeltaAngle(a, e) * NAV_RAD_PER_DEG) -
           d * std::cos(DeltaAngle(c, e) * NAV_RAD_PER_DEG);
}

int SideOfLine(double x1, double y1, double x2, double y2, double x3, double y3)
{
    // For p1 (0, 0), p2 (0, 10) and p3 (1, 5) this is 1 * 10 - 0 * 5 = 10, so p3 is on the right.
    const double s = (x3 - x1) * (y2 - y1) - (x2 - x1) * (y3 - y1);
    if (s > 1e-10)
        return 1;
    if (s < -1e-10)
        return -1;
    return 0;
}

int SideOfLineTol(double x1, double y1, double x2, double y2, double x3, double y3, double tolerance)
{
    const double s = (x2 - x1) * (y3 - y1) - (x3 - x1) * (y2 - y1);
    if (s > tolerance)
        return 1;
    if (s < -tolerance)
        return -1;
    return 0;
}

double ProjectionParameter(double x1, double y1, double x2, double y2, double x3, double y3)
{
    const double dx = x2 - x1, dy = y2 - y1;
    double t = (x3 - x1) * dx + (y3 - y1) * dy;
    const double length2 = dx * dx + dy * dy;
    // With p1 equal to p2 the dot product is already 0, so skipping the division returns 0 rather
    // than NaN.
    if (length2 != 0.0)
        t /= length2;
    if (std::fabs(t) < 1e-10)
        return 0.0;
    if (std::fabs(1.0 - t) < 1e-10)
        return 1.0;
    return t;
}

double SignedOffset(double x1, double y1, double x2, double y2, double x3, double y3)
{
    const double length = Hypotenuse(x2 - x1, y2 - y1);
    if (length == 0.0 || (x3 == x1 && y3 == y1))
        return 0.0;
    return ((x3 - x1) * (y2 - y1) - (x2 - x1) * (y3 - y1)) / length;
}

bool PointInTriangle(double px, double py, double ax, double ay, double bx, double by, double cx, double cy,
                     bool strict)
{
    // Each sign tells on which side of one directed edge p lies. Comparing the signs with each
    // other, not with a fixed value, makes the test work for either winding of the triangle.
    const int s1 = Sign((bx - ax) * (py - ay) - (by - ay) * (px - ax));
    const int s2 = Sign((cx - bx) * (py - by) - (cy - by) * (px - bx));
    const int s3 = Sign((ax - cx) * (py - cy) - (ay - cy) * (px - cx));
    if (s1 == s2 && s2 == s3)
        return true;
    if (strict)
        return false;
    // A zero sign means p is on the line of that edge, which is accepted as long as the remaining
    // signs do not contradict each other.
    const bool anyPositive = s1 > 0 || s2 > 0 || s3 > 0;
    const bool anyNegative = s1 < 0 || s2 < 0 || s3 < 0;
    return !(anyPositive && anyNegative);
}
