/*
 * Constructs circles, bisectors, bearings and drawing steps from plane points, finds the closest
 * approach of two moving points, and converts between stations along a segment or arc and
 * coordinates. PointAtStation goes from a station to a point, StationOffset from a point to its
 * distance along and beside the line. Both follow the signed radius of the plane arcs, with R = 0
 * handled as a straight line. Results go out through reference parameters, and some are written
 * even when the return value reports failure.
 */
#include "navmath/PlaneConstructions.h"

#include "navmath/AngleNormalize.h"
#include "navmath/NavConstants.h"
#include "navmath/NavHelpers.h"
#include "navmath/PlaneArcs.h"
#include "navmath/PlaneGeometry.h"

#include <algorithm>
#include <cmath>

bool CircleCentre(double x1, double y1, double x2, double y2, const double& R, double& cx, double& cy,
                  bool byAngles)
{
    const double dx = x2 - x1, dy = y2 - y1;
    const double c = Hypotenuse(dx, dy);
    // The chord midpoint is written first, so it is what the caller gets when there is no chord or
    // no radius.
    cx = x1 + dx / 2.0;
    cy = y1 + dy / 2.0;
    if (c == 0.0 || R == 0.0)
        return false;
    const double a = std::fabs(R);
    // Both branches give the same centre while the chord fits the diameter: from (0, 0) to (0, 6)
    // with R = 5 it is (4, 3). For a longer chord the result is false, and the centre lies at |R|
    // along the chord by angles, or at the chord midpoint otherwise.
    if (byAngles)
    {
        const double beta = DirectionRad(dx, dy);
        const double alpha = std::acos(Vek::navmath::ClampUnit(c / (2.0 * a)));
        const double gamma = R > 0.0 ? beta + alpha : beta - alpha;
        cx = x1 + a * std::sin(gamma);
        cy = y1 + a * std::cos(gamma);
    }
    else
    {
        const double h = std::sqrt(std::fmax(0.0, R * R - c * c / 4.0));
        const double nx = (R > 0.0 ? dy : -dy) / c, ny = (R > 0.0 ? -dx : dx) / c;
        cx += h * nx;
        cy += h * ny;
    }
    return c <= 2.0 * a;
}

double Circumcircle(double x1, double y1, double x2, double y2, double x3, double y3, double& cx, double& cy)
{
    cx = 0.0;
    cy = 0.0;
    // The sum is twice the signed area of the triangle; near zero the points are in line and no
    // circle exists, which -1 reports.
    if (std::fabs((y3 - y1) * x2 + (y2 - y3) * x1 + (y1 - y2) * x3) <= 1e-10)
        return -1.0;
    // Solved relative to p1, which keeps the squares small for survey coordinates.
    const double bx = x2 - x1, by = y2 - y1, qx = x3 - x1, qy = y3 - y1;
    // For (0, 0), (4, 0) and (0, 3) d is 24, the centre (2, 1.5) and the radius 2.5.
    const double d = 2.0 * (bx * qy - by * qx);
    const double b2 = bx * bx + by * by, q2 = qx * qx + qy * qy;
    const double ux = (qy * b2 - by * q2) / d, uy = (bx * q2 - qx * b2) / d;
    cx = x1 + ux;
    cy = y1 + uy;
    return Hypotenuse(ux, uy);
}

double BisectorDirection(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                         double y4)
{
    // The two legs must share their middle point exactly; -1 cannot be mistaken for a bearing.
    if (x2 != x3 || y2 != y3)
        return -1.0;
    const double a = NormalizeAngle360(DirectionDeg(x2 - x1, y2 - y1) + 180.0);
    const double g = DirectionDeg(x4 - x3, y4 - y3);
    const double m = (g + a) / 2.0;
    // Halving the sum gives one of two opposite bisectors; the one to the right of the path is
    // kept. Going north and then east, a = 180 and g = 90 give 135.
    if (NormalizeAngle360(m - g) < 180.0)
        return m;
    return NormalizeAngle360(m + 180.0);
}

bool QuadrantTurnCheck(int quadrant, double x0, double y0, double x1, double y1, double x2, double y2)
{
    const double h = DirectionDeg(x1 - x0, y1 - y0);
    const double l = DirectionDeg(x2 - x0, y2 - y0);
    // Equal bearings pass in both groups, and a quadrant outside 1 to 4 passes unchecked.
    if (quadrant == 2 || quadrant == 3)
        return h <= l;
    if (quadrant == 1 || quadrant == 4)
        return h >= l;
    return true;
}

bool ArcBearings(double sx, double sy, double ex, double ey, double cx, double cy, double& startBearing,
                 double& endBearing)
{
    startBearing = DirectionDeg(sx - cx, sy - cy);
    endBearing = DirectionDeg(ex - cx, ey - cy);
    if (endBearing < startBearing)
        endBearing += 360.0;
    bool exchanged = false;
    // The shorter way round is kept by exchanging the ends: 10 and 300 become 300 and 370, and
    // true tells the caller that start and end changed places.
    if (endBearing - startBearing > 180.0)
    {
        const double oldStart = startBearing;
        startBearing = endBearing;
        endBearing = oldStart;
        exchanged = true;
    }
    if (endBearing < startBearing)
        endBearing += 360.0;
    return exchanged;
}

double ArcStepAngle(double startBearing, double endBearing, const double& radius, int minSteps,
                    double maxStep)
{
    double sweep = NormalizeAngle360(endBearing - startBearing);
    // Coinciding bearings mean a full circle, not an empty arc.
    if (sweep < 1e-4)
        sweep = 360.0;
    double steps = 0.0;
    if (maxStep > 0.0)
    {
        steps = std::floor(std::fabs(sweep / 360.0 * NAV_TWO_PI * radius) / maxStep);
        // A radius that is infinite or not a number must not reach the division, so minSteps alone
        // then decides.
        if (!std::isfinite(steps))
            steps = 0.0;
    }
    const double step = sweep / std::max(static_cast<double>(std::max(minSteps, 1)), steps);
    // The lower limit of 0.1 degrees overrides both step settings and holds a full circle to about
    // 3600 steps.
    return std::max(step, 0.1);
}

double ClosestApproachPlane(double x1, double y1, double v1, double c1, double x2, double y2, double v2,
                            double c2, double& t, double& distance, double& px1, double& py1, double& px2,
                            double& py2)
{
    const double a1 = c1 * NAV_RAD_PER_DEG, a2 = c2 * NAV_RAD_PER_DEG;
    const double w1x = v1 * std::sin(a1), w1y = v1 * std::cos(a1);
    const double w2x = v2 * std::sin(a2), w2y = v2 * std::cos(a2);
    const double wx = w1x - w2x, wy = w1y - w2y;
    const double w2 = wx * wx + wy * wy;
    // This is where the relative motion is square to the separation; t is negative when that
    // moment has passed. Below a relative speed of 0.001 the separation hardly changes, and t = 0
    // avoids dividing by almost nothing. A point moving north at 10 towards one at rest 20 ahead
    // gives t = 2.
    t = (w2 < 1e-6) ? 0.0 : -((x1 - x2) * wx + (y1 - y2) * wy) / w2;
    px1 = x1 + w1x * t;
    py1 = y1 + w1y * t;
    px2 = x2 + w2x * t;
    py2 = y2 + w2y * t;
    distance = Hypotenuse(px1 - px2, py1 - py2);
    return t;
}

double PointAtStation(double s, double x1, double y1, double s1, double x2, double y2, double s2, double R,
                      double& x, double& y)
{
    // The ends are exchanged so that stations rise from start to end; the radius changes sign with
    // them, since a curve run backwards turns the other way.
    const bool reversed = s1 > s2;
    const double sx = reversed ? x2 : x1, sy = reversed ? y2 : y1;
    const double ex = reversed ? x1 : x2, ey = reversed ? y1 : y2;
    const double sStart = reversed ? s2 : s1, sEnd = reversed ? s1 : s2;
    const double radius = reversed ? -R : R;
    const double dx = ex - sx, dy = ey - sy;
    const double c = Hypotenuse(dx, dy);
    const double beta = DirectionRad(dx, dy);
    double direction = beta;
    if (radius == 0.0)
    {
        // Equal stations give no scale, so the chord length takes the place of the station
        // difference.
        double L = sEnd - sStart;
        if (L == 0.0)
            L = c;
        const double f = (L == 0.0) ? s - sStart : (s - sStart) / L;
        x = sx + f * dx;
        y = sy + f * dy;
    }
    else
    {
        const double alpha = std::acos(Vek::navmath::ClampUnit(c / (2.0 * std::fabs(radius))));
        const double start = radius > 0.0 ? beta - (NAV_HALF_PI - alpha) : beta + (NAV_HALF_PI - alpha);
        x = sx;
        y = sy;
        direction = start;
        if (s != sStart)
        {
            const double arc = 2.0 * radius * std::asin(Vek::navmath::ClampUnit(c / (2.0 * radius)));
            // Stations are scaled to the true arc length, so the end station falls on the end
            // point even when the two lengths differ.
            const double A = (sEnd == sStart) ? 1000.0 * (s - sStart) : (s - sStart) / (sEnd - sStart) * arc;
            // The chord to the point leaves the start tangent by half the angle turned. Starting
            // north from (0, 0) with R = 10 and A = 15.708, half is 45 degrees and the chord
            // 14.14, which leads to (10, 10).
            const double half = A / (2.0 * radius);
            const double chord = 2.0 * radius * std::sin(half);
            x += chord * std::sin(start + half);
            y += chord * std::cos(start + half);
            direction = ArcDirection(ex - x, ey - y, radius, true);
        }
    }
    // A half turn restores the direction from point 1 to point 2.
    if (reversed)
        direction += NAV_PI;
    return NormalizeRad2Pi(direction);
}

double StationOffset(double x1, double y1, double x2, double y2, double R, double px, double py,
                     double& along, double& remaining, double& offset, double& length, double& tangent)
{
    along = remaining = offset = length = tangent = 0.0;
    if (R != 0.0)
    {
        const double startTangent = ArcDirectionDegDelta(x2 - x1, y2 - y1, R, true);
        double cx = 0.0, cy = 0.0;
        // The centre lies square to the start tangent, on the right for a clockwise arc.
        PolarPoint(x1, y1, std::fabs(R), startTangent + (R > 0.0 ? 90.0 : -90.0), cx, cy);
        const double fromCentre = Hypotenuse(px - cx, py - cy);
        // Positive is right of the track for both turns: 90 from the centre with R = 100 and 110
        // from it with R = -100 both give 10.
        offset = R > 0.0 ? R - fromCentre : fromCentre + R;
        const double t = DirectionDeg(x1 - cx, y1 - cy);
        // w is the clockwise sweep from start to end; above 180 degrees the arc is taken as
        // counter-clockwise over the remaining angle.
        double w = NormalizeAngle360(DirectionDeg(x2 - cx, y2 - cy) - t);
        const double A = DirectionDeg(px - cx, py - cy);
        if (w <= 180.0)
        {
            length = R * NAV_TWO_PI * w / 360.0;
            // The angle is counted clockwise from the start and does not go negative, so a point
            // 10 degrees before the start counts as 350 degrees along.
            along = (w == 0.0) ? 0.0 : NormalizeAngle360(A - t) / w * length;
            tangent = NormalizeAngle360(A + 90.0);
        }
        else
        {
            w = 360.0 - w;
            length = -R * NAV_TWO_PI * w / 360.0;
            along = NormalizeAngle360(t - A) / w * length;
            tangent = NormalizeAngle360(A - 90.0);
        }
        remaining = length - along;
        return along;
    }
    const double dx = x2 - x1, dy = y2 - y1, qx = px - x1, qy = py - y1;
    length = Hypotenuse(dx, dy);
    tangent = DirectionDeg(dx, dy);
    const double d = Hypotenuse(qx, qy);
    if (length == 0.0 || d == 0.0)
        return along;
    // g is the cosine of the angle between the line and the point's direction, so g * d is the
    // projection onto the line.
    const double g = (dx * qx + dy * qy) / (length * d);
    along = g * d;
    remaining = length - along;
    // Rounding can lift g * g just above 1 for a point on the line, which would make the square
    // root NaN.
    offset = std::sqrt(std::fmax(0.0, 1.0 - g * g)) * d;
    // A point left of the line gets a negative offset: for (0, 0) to (0, 10) and the point (-3,
    // 4), along is 4, remaining 6 and offset -3.
    if (NormalizeAngle360(DirectionDeg(qx, qy) - tangent) > 180.0)
        offset = -offset;
    return along;
}
