/*
 * Computes where lines, segments, circles and arcs meet. LineIntersection turns point pairs into
 * bearings for RayIntersection, and the segment functions then filter that result by range;
 * LineIntersectionParam uses cross products instead, and LineCircleIntersection solves a
 * quadratic. RayIntersection treats both inputs as endless lines, so a hit may lie behind a
 * starting point. Callers must test the return value, because (0, 0) can also be a genuine
 * intersection.
 */
#include "navmath/PlaneIntersections.h"

#include "navmath/NavConstants.h"
#include "navmath/PlaneGeometry.h"

#include <algorithm>
#include <cmath>

namespace
{
// Picks out north-south bearings, for which Slope has no finite value. The bearing is compared
// with 0, 180 and 360 as given, without being reduced to one turn first.
bool Vertical(double bearing)
{
    return std::fabs(bearing) < 1e-10 || std::fabs(bearing - 180.0) < 1e-10 ||
           std::fabs(bearing - 360.0) < 1e-10;
}

// Converts a bearing to dy/dx: 45 gives 1, 90 gives 0 and 135 gives -1.
double Slope(double bearing)
{
    return std::tan((90.0 - bearing) * NAV_RAD_PER_DEG);
}

// Both ends are excluded, so equal a and b admit no value.
bool StrictlyBetween(double v, double a, double b)
{
    return v > std::min(a, b) && v < std::max(a, b);
}

void Store(double* out, double v)
{
    if (out != nullptr)
        *out = v;
}
} // namespace

bool RayIntersection(double x1, double y1, double b1, double x2, double y2, double b2, double& x, double& y)
{
    x = 0.0;
    y = 0.0;
    // Bearings a half turn apart, or whole turns apart (10 and 370), are parallel too.
    const double apart = std::fmod(std::fabs(b1 - b2), 180.0);
    // A difference just under a half turn leaves a remainder near 180 rather than near 0, hence
    // the second comparison.
    if (apart < 1e-10 || 180.0 - apart < 1e-10)
        return false;
    const bool v1 = Vertical(b1), v2 = Vertical(b2);
    if (v1 && v2)
        return false;
    // A north-south line fixes x by itself, so y comes from the other line's slope and the
    // unbounded slope is not used.
    if (v1)
    {
        x = x1;
        y = y2 + Slope(b2) * (x1 - x2);
        return true;
    }
    if (v2)
    {
        x = x2;
        y = y1 + Slope(b1) * (x2 - x1);
        return true;
    }
    const double m1 = Slope(b1), m2 = Slope(b2);
    if (m1 == m2)
        return false;
    // Follows from equating y1 + m1 (x - x1) with y2 + m2 (x - x2). Lines from (0, 0) at 45 and
    // from (4, 0) at 315 have slopes 1 and -1, giving x = 4 / 2 = 2 and y = 2.
    x = (y2 - y1 + m1 * x1 - m2 * x2) / (m1 - m2);
    y = y1 + m1 * (x - x1);
    return true;
}

bool LineIntersectionParam(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                           double y4, double& x, double& y)
{
    x = 0.0;
    y = 0.0;
    // The cross product equals both lengths times the sine of the angle between them, so the 1e-6
    // limit depends on segment length as well as on angle.
    const double d = (x2 - x1) * (y4 - y3) - (y2 - y1) * (x4 - x3);
    if (std::fabs(d) < 1e-6)
        return false;
    // t is the fraction of the way from p1 to p2; it is not limited to 0..1 because the lines are
    // infinite.
    const double t = ((y1 - y3) * (x4 - x3) - (x1 - x3) * (y4 - y3)) / d;
    x = x1 + t * (x2 - x1);
    y = y1 + t * (y2 - y1);
    return true;
}

bool LineIntersection(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                      double* x, double* y)
{
    double px = 0.0, py = 0.0;
    // A pair of coincident points has direction 0 and is therefore treated as a north-south line.
    const bool found = RayIntersection(x1, y1, DirectionDeg(x2 - x1, y2 - y1), x3, y3,
                                       DirectionDeg(x4 - x3, y4 - y3), px, py);
    Store(x, px);
    Store(y, py);
    return found;
}

bool SegmentIntersection(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                         double y4, double* x, double* y)
{
    Store(x, 0.0);
    Store(y, 0.0);
    // The candidate stays in locals until every range test has passed, which keeps the outputs at
    // 0 on a miss.
    double px = 0.0, py = 0.0;
    if (!LineIntersection(x1, y1, x2, y2, x3, y3, x4, y4, &px, &py))
        return false;
    if (!StrictlyBetween(px, x1, x2) || !StrictlyBetween(px, x3, x4) || !StrictlyBetween(py, y1, y2) ||
        !StrictlyBetween(py, y3, y4))
        return false;
    Store(x, px);
    Store(y, py);
    return true;
}

bool RaySegmentIntersection(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                            double y4, double& x, double& y, int& eastward)
{
    eastward = 0;
    const double segmentBearing = DirectionDeg(x2 - x1, y2 - y1);
    double px = 0.0, py = 0.0;
    const bool found =
        RayIntersection(x3, y3, DirectionDeg(x4 - x3, y4 - y3), x1, y1, segmentBearing, px, py);
    x = 0.0;
    y = 0.0;
    if (!found)
        return false;
    // For bearings up to 180 x does not decrease from p1 to p2, otherwise it does; this selects
    // the order of the inclusive range test.
    const bool east = segmentBearing >= 0.0 && segmentBearing <= 180.0;
    const bool inside = east ? (x1 <= px && px <= x2) : (x1 >= px && px >= x2);
    if (!inside)
        return false;
    x = px;
    y = py;
    eastward = east ? 1 : 0;
    return true;
}

int LineCircleIntersection(double x1, double y1, double x2, double y2, double xc, double yc, double r,
                           double* firstX, double* firstY, double* secondX, double* secondY)
{
    Store(firstX, 0.0);
    Store(firstY, 0.0);
    Store(secondX, 0.0);
    Store(secondY, 0.0);
    const double dx = x2 - x1, dy = y2 - y1;
    const double l = dx * dx + dy * dy;
    if (l == 0.0)
        return 0;
    // Substituting p1 + t (p2 - p1) into the circle gives l t^2 + h t + k = 0, with k the squared
    // distance from p1 to the centre minus r^2. For (-5, 0) to (5, 0) and radius 3 about the
    // origin, l = 100, h = -100 and delta = 3600, so t is 0.8 and 0.2, or x = 3 and -3.
    const double h = 2.0 * ((y1 - yc) * dy + (x1 - xc) * dx);
    const double delta =
        h * h - 4.0 * l * (xc * xc + yc * yc + x1 * x1 + y1 * y1 - 2.0 * (x1 * xc + y1 * yc) - r * r);
    if (delta < 0.0)
        return 0;
    if (delta == 0.0)
    {
        const double t = -h / (2.0 * l);
        Store(firstX, x1 + t * dx);
        Store(firstY, y1 + t * dy);
        return 1;
    }
    const double root = std::sqrt(delta);
    // l is positive, so t1 is the larger root and the first point lies further along p1->p2 than
    // the second.
    const double t1 = (root - h) / (2.0 * l), t2 = (-h - root) / (2.0 * l);
    Store(firstX, x1 + t1 * dx);
    Store(firstY, y1 + t1 * dy);
    Store(secondX, x1 + t2 * dx);
    Store(secondY, y1 + t2 * dy);
    return 2;
}

int RadialArcIntersection(double r, double a1, double a2, double xc, double yc, double ex, double ey,
                          double gx, double gy, double& x, double& y, int& quadrant)
{
    x = 0.0;
    y = 0.0;
    double sx = 0.0, sy = 0.0, endX = 0.0, endY = 0.0;
    PolarPoint(xc, yc, r, a1, sx, sy);
    PolarPoint(xc, yc, r, a2, endX, endY);
    // The code follows the chord from start to end: 1 north-east, 2 south-east, 3 south-west, 4
    // north-west. It is set before any return.
    if (sx < endX)
        quadrant = sy <= endY ? 1 : 2;
    else
        quadrant = sy > endY ? 3 : 4;

    const double l = DirectionDeg(gx - ex, gy - ey);
    const double t = DirectionDeg(ex - xc, ey - yc);
    const double v = DirectionDeg(gx - xc, gy - yc);
    const double u = l + 180.0;
    if (l == a1 || u == a1)
    {
        x = sx, y = sy;
        return 1;
    }
    if (l == a2 || u == a2)
    {
        x = endX, y = endY;
        return 1;
    }
    // Seen from the centre, e and g must share one bearing, with the line running outward (l) or
    // inward (u).
    if (!((l == t && t == v) || (t == v && v == u)))
        return 0;

    // Chord direction and the side of the centre tell whether bearings rise from a1 to a2. An arc
    // from 150 to 90 has a north-east chord with the centre west of its start, so they fall and t
    // = 120 is accepted by a1 > t > a2.
    bool ascending = true;
    switch (quadrant)
    {
    case 1:
        ascending = !(xc < sx);
        break;
    case 2:
        ascending = xc < sx;
        break;
    case 3:
        ascending = xc < endX;
        break;
    default:
        ascending = !(xc < endX);
        break;
    }
    const bool accepted = ascending ? (a1 < t && t < a2) : (a1 > t && t > a2);
    if (!accepted)
        return 0;
    PolarPoint(xc, yc, r, t, x, y);
    return 1;
}
