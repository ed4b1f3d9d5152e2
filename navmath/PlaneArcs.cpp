/*
 * Derives length, height, tangent and midpoint of a plane arc from its chord and signed radius,
 * and end points from arc length and headings. The variants taking two points or degrees reduce to
 * the functions on coordinate differences. In the second group ChordOfArc replaces the curve by
 * one straight chord, ChordEndPoint lays it off, and the offset functions add sideways shifts at
 * the ends.
 */
#include "navmath/PlaneArcs.h"

#include "navmath/AngleArithmetic.h"
#include "navmath/AngleNormalize.h"
#include "navmath/NavConstants.h"
#include "navmath/NavHelpers.h"
#include "navmath/PlaneGeometry.h"
#include "navmath/Sinc.h"

#include <cmath>

namespace
{

// Moves (x, y) by offset to starboard of the heading.
void Starboard(double& x, double& y, double offset, double heading)
{
    // x runs east and y north: heading 0 moves the point towards +x, heading 90 towards -y.
    const double h = heading * NAV_RAD_PER_DEG;
    x += offset * std::cos(h);
    y -= offset * std::sin(h);
}
} // namespace

double ArcDistance(double x1, double y1, double x2, double y2, double R)
{
    const double c = Hypotenuse(x2 - x1, y2 - y1);
    // A chord longer than the diameter has no arc and would make asin return NaN, so the chord
    // itself is the answer.
    if (R == 0.0 || std::fabs(c / (2.0 * R)) > 1.0)
        return c;
    // The sign of R cancels, so the length is positive for both turns: c = 10 with R = 5 or -5
    // gives 15.708.
    return 2.0 * R * std::asin(c / (2.0 * R));
}

double ArcLength(double x1, double y1, double x2, double y2, double R)
{
    const double c = Hypotenuse(x2 - x1, y2 - y1);
    if (R == 0.0 || c <= 0.0)
        return c;
    return 2.0 * R * std::asin(c / (2.0 * R));
}

double ArcDistance3D(double x1, double y1, double z1, double x2, double y2, double z2, double R)
{
    return ArcDistanceDelta(x2 - x1, y2 - y1, z2 - z1, R);
}

double ArcDistanceDelta(double dx, double dy, double dz, double R)
{
    const double h = ArcDistance(0.0, 0.0, dx, dy, R);
    return dz != 0.0 ? Hypotenuse(h, dz) : h;
}

double ArcSagittaPoints(double x1, double y1, double x2, double y2, double R)
{
    return ArcSagitta(x2 - x1, y2 - y1, R);
}

double ArcSagitta(double dx, double dy, double R)
{
    const double half = Hypotenuse(dx, dy) / 2.0;
    if (R == 0.0 || half > std::fabs(R))
        return 0.0;
    // A chord of 6 on radius 5 gives 5 - sqrt(25 - 9) = 1.
    return std::fabs(R) - std::sqrt(R * R - half * half);
}

double ArcDirection(double dx, double dy, double R, bool atStart)
{
    const double bearing = DirectionRad(dx, dy);
    if (R == 0.0)
        return bearing;
    const double c = Hypotenuse(dx, dy);
    // psi is half the angle swept by the arc; the clamp holds it at 90 degrees when the chord
    // exceeds the diameter.
    const double psi = NAV_HALF_PI - std::acos(Vek::navmath::ClampUnit(c / (2.0 * std::fabs(R))));
    // A clockwise arc starts left of its chord and ends right of it: with the chord at 90 degrees
    // and c = R the tangents are 60 and 120.
    const double turn = (R > 0.0) == atStart ? -psi : psi;
    return NormalizeRad2Pi(bearing + turn);
}

double ArcDirectionRad(double x1, double y1, double x2, double y2, double R, bool atStart)
{
    return ArcDirection(x2 - x1, y2 - y1, R, atStart);
}

double ArcDirectionDeg(double x1, double y1, double x2, double y2, double R, bool atStart)
{
    return ArcDirectionDegDelta(x2 - x1, y2 - y1, R, atStart);
}

double ArcDirectionDegDelta(double dx, double dy, double R, bool atStart)
{
    return NormalizeAngle360(ArcDirection(dx, dy, R, atStart) * NAV_DEG_PER_RAD);
}

double ArcMidpoint(double x1, double y1, double x2, double y2, double R, double& x, double& y)
{
    const double dx = x2 - x1, dy = y2 - y1;
    const double bearing = DirectionRad(dx, dy);
    x = x1 + dx / 2.0;
    y = y1 + dy / 2.0;
    if (R == 0.0)
        return bearing;
    const double c = Hypotenuse(dx, dy);
    const double sagitta =
        std::fabs(R) * (1.0 - std::sin(std::acos(Vek::navmath::ClampUnit(c / (2.0 * std::fabs(R))))));
    // The arc bulges away from its centre, so to the left of the chord for R > 0.
    const double away = R > 0.0 ? bearing - NAV_HALF_PI : bearing + NAV_HALF_PI;
    x += sagitta * std::sin(away);
    y += sagitta * std::cos(away);
    return bearing;
}

double ChordOfArc(double L, double h1, double h2, double& chord, double& direction)
{
    const double turn = DeltaAngle(h2, h1);
    // The chord is L * sin(h) / h with h half the turn in radians: L = 100 over 90 degrees gives
    // about 90.03.
    chord = L * Sinc(std::fabs(turn) / 2.0 * NAV_RAD_PER_DEG, false);
    direction = MeanAngle360(h1, h2);
    return chord;
}

void ChordEndPoint(double x, double y, double L, double h1, double h2, double& outX, double& outY)
{
    double chord = 0.0, direction = 0.0;
    ChordOfArc(L, h1, h2, chord, direction);
    PolarPoint(x, y, chord, direction, outX, outY);
}

void ChordEndPointOffset(double x, double y, double offset, double L, double h1, double h2, double& outX,
                         double& outY)
{
    ChordEndPoint(x, y, L, h1, h2, outX, outY);
    Starboard(outX, outY, offset, h2);
}

void TransferAlongArc(double x, double y, double offset1, double station1, double offset2, double station2,
                      double h1, double h2, double& outX, double& outY)
{
    // The point must first return to the track, because the station difference is a length along
    // the track and not along the offset line.
    Starboard(x, y, -offset1, h1);
    ChordEndPointOffset(x, y, offset2, station2 - station1, h1, h2, outX, outY);
}
