/*
 * Relates points to one straight or arc-shaped section between two ends, with a KP running
 * linearly along it. Changes to the ends, the radius or the KPs pass through Refresh, whose
 * Recompute derives lengths, directions and centre from them. Project turns a position into
 * distance along, offset, KP and height difference, and PointAt goes from KP and offset back to a
 * position. Most position queries read one cached projection that even const calls overwrite, so a
 * section shared between threads needs a lock around them. Directions are in degrees, clockwise
 * from +y, and a positive radius curves to the right.
 */
#include "cad/surveyline/CSection.h"

#include "core/archive/IArchive.h"
#include "navmath/AngleArithmetic.h"
#include "navmath/AngleNormalize.h"
#include "navmath/PlaneArcs.h"
#include "navmath/PlaneGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr int32_t kVersion = 3;
// A query closer than this to an end is treated as lying on it, which also avoids dividing by a
// distance of 0.
constexpr double kNear = 1e-5;

// Takes degrees. With directions counted from +y, a step of length s moves x by s * Sin and y by s
// * Cos.
double Sin(double degrees)
{
    return std::sin(degrees * std::numbers::pi / 180.0);
}

double Cos(double degrees)
{
    return std::cos(degrees * std::numbers::pi / 180.0);
}
} // namespace

CSection::CSection(double sx, double sy, double sz, double ex, double ey, double ez, double startKp,
                   double endKp, double radius, double startValue, double endValue, bool openStart,
                   bool openEnd)
{
    // Set starts by clearing the whole section, so the values and flags must be assigned after it.
    Set(sx, sy, sz, ex, ey, ez, startKp, endKp, radius);
    m_startValue = startValue;
    m_endValue = endValue;
    m_flags = (openStart ? kOpenStart : 0) | (openEnd ? kOpenEnd : 0);
}

CSection::CSection(const sSectionRecord& r, bool openStart, bool openEnd)
    : CSection(r.startX, r.startY, r.startZ, r.endX, r.endY, r.endZ, r.startKp, r.endKp, r.radius,
               r.startValue, r.endValue, openStart, openEnd)
{
}

void CSection::serialize_to(Vek::IArchive& archive, int) const
{
    archive.write_int32(kVersion);
    const sSectionRecord r = GetRecord();
    // The order here is the stored format, with the radius ahead of the KPs; serialize_from must
    // list the same fields in the same order.
    for (double v : {r.startX, r.startY, r.startZ, r.endX, r.endY, r.endZ, r.radius, r.startKp, r.endKp,
                     r.startValue, r.endValue})
        archive.write_double(v);
    archive.write_int32(m_flags);
}

void CSection::serialize_from(Vek::IArchive& archive)
{
    archive.read_int32(m_version);
    if (m_version != kVersion)
    {
        archive.raise_error(7, "Section");
        return;
    }
    sSectionRecord r;
    for (double* v : {&r.startX, &r.startY, &r.startZ, &r.endX, &r.endY, &r.endZ, &r.radius, &r.startKp,
                      &r.endKp, &r.startValue, &r.endValue})
        archive.read_double(*v);
    int32_t flags = 0;
    archive.read_int32(flags);
    *this = CSection(r, false, false);
    // Takes over the stored word whole, since the constructor could only set the two open bits. It
    // has to follow the assignment, which replaces every member.
    m_flags = flags;
}

void CSection::Clear()
{
    *this = CSection();
}

void CSection::Set(double sx, double sy, double sz, double ex, double ey, double ez, double startKp,
                   double endKp, double radius)
{
    Clear();
    // The KPs go in before SetEnds because the refresh at its end computes the KP scale from them.
    m_startKp = startKp;
    m_endKp = endKp;
    SetEnds(sx, sy, sz, ex, ey, ez, radius);
}

void CSection::SetEnds(double sx, double sy, double sz, double ex, double ey, double ez)
{
    SetEnds(sx, sy, sz, ex, ey, ez, m_geometry.radius);
}

void CSection::SetEnds(double sx, double sy, double sz, double ex, double ey, double ez, double radius)
{
    m_startX = sx;
    m_startY = sy;
    m_startZ = sz;
    m_endX = ex;
    m_endY = ey;
    m_endZ = ez;
    m_geometry.radius = radius;
    Refresh();
}

void CSection::SetRadius(double radius)
{
    m_geometry.radius = radius;
    Refresh();
}

void CSection::SetKps(double startKp, double endKp)
{
    m_startKp = startKp;
    m_endKp = endKp;
    Refresh();
}

// The geometry does not depend on these two values, so no refresh is needed.
void CSection::SetValues(double startValue, double endValue)
{
    m_startValue = startValue;
    m_endValue = endValue;
}

// Starts from the straight chord and replaces what differs for a curve. The centre is at first the
// chord's midpoint and stays there when the section is straight or too flat to treat as an arc.
void CSection::Recompute()
{
    sSectionGeometry& g = m_geometry;
    const double R = g.radius;
    g.dx = m_endX - m_startX;
    g.dy = m_endY - m_startY;
    g.dz = m_endZ - m_startZ;
    g.centreX = (m_startX + m_endX) / 2.0;
    g.centreY = (m_startY + m_endY) / 2.0;
    g.chord = Hypotenuse(g.dx, g.dy);
    g.chord3D = Norm3(g.dx, g.dy, g.dz);
    g.kpScale = 1.0;
    g.arcToChord = 1.0;
    g.chordDirection = DirectionDeg(g.dx, g.dy);
    if (R != 0.0)
    {
        g.startDirection = ArcDirectionDegDelta(g.dx, g.dy, R, true);
        g.endDirection = ArcDirectionDegDelta(g.dx, g.dy, R, false);
        g.length = ArcDistanceDelta(g.dx, g.dy, 0.0, R);
        g.length3D = ArcDistanceDelta(g.dx, g.dy, g.dz, R);
        g.sagitta = ArcSagitta(g.dx, g.dy, R);
    }
    else
    {
        g.startDirection = g.endDirection = g.chordDirection;
        g.length = g.chord;
        g.length3D = g.chord3D;
        g.sagitta = 0.0;
    }
    if (g.sagitta > kArcSagitta)
    {
        // Distance from the chord's midpoint to the circle's centre, by Pythagoras. It is laid off
        // square to the chord, to the right for a positive radius. From (0, 0) to (0, 6) with R =
        // 5 it is sqrt(25 - 9) = 4, so the centre is (4, 3).
        const double shift = std::sqrt(R * R - g.chord * g.chord / 4.0);
        double ux = g.dx / g.chord, uy = g.dy / g.chord;
        if (R > 0.0)
            RotateClockwise90(ux, uy);
        else
            RotateCounterClockwise90(ux, uy);
        g.centreX += shift * ux;
        g.centreY += shift * uy;
    }
    // KP units per unit of length, negative when the KP falls from start to end: 10 to 12 over
    // 2000 gives 0.001. With no length it keeps the 1 set above.
    if (g.length > 0.0)
        g.kpScale = (m_endKp - m_startKp) / g.length;
    if (R != 0.0 && g.chord > 0.0)
        g.arcToChord = g.length / g.chord;
}

void CSection::Refresh()
{
    Recompute();
    if (m_hasProjection)
        Project(m_projection.queryX, m_projection.queryY, m_projection.queryZ, 0.0);
}

// Returns a reference to the one cached result, so the next query with other arguments changes
// what the caller holds; copy it to compare two positions. The parameter ref affects the numbers
// only for a section without length, but it always counts as part of the cache key.
const sSectionProjection& CSection::Project(double x, double y, double z, double ref) const
{
    sSectionProjection& p = m_projection;
    if (m_hasProjection && p.queryX == x && p.queryY == y && p.queryZ == z && p.reference == ref)
        return p;
    const sSectionGeometry& g = m_geometry;
    // The reset matters because several branches below write only part of the result and rely on 0
    // for the rest, such as the offset at an end point.
    p = sSectionProjection{};
    m_hasProjection = true;
    p.queryX = x;
    p.queryY = y;
    p.queryZ = z;
    p.reference = ref;
    p.fromStartX = x - m_startX;
    p.fromStartY = y - m_startY;
    p.fromEndX = x - m_endX;
    p.fromEndY = y - m_endY;
    p.distanceToStart = Hypotenuse(p.fromStartX, p.fromStartY);
    p.distanceToEnd = Hypotenuse(p.fromEndX, p.fromEndY);
    p.directionToStart = DirectionDeg(-p.fromStartX, -p.fromStartY);
    p.directionToEnd = DirectionDeg(-p.fromEndX, -p.fromEndY);
    p.direction = g.startDirection;
    // A section without length has no direction of its own, so ref supplies one. The distance
    // along is then the distance still to go to the point: with ref 0 and a position 10 south of
    // it, along is 10.
    if (g.length <= 0.0)
    {
        if (p.distanceToStart >= kNear)
        {
            const double c = std::cos(NormalizeAngle360(p.directionToStart - ref) * std::numbers::pi / 180.0);
            p.along = p.distanceToStart * c;
            // Sine from cosine; max guards against a c that rounding has pushed just past 1, which
            // would give the square root of a negative number. The same form recurs below.
            p.offset = p.distanceToStart * std::sqrt(std::max(1.0 - c * c, 0.0));
            if (DeltaAngle(ref, p.directionToStart) < 0.0)
                p.offset = -p.offset;
        }
        p.kp = p.along + m_startKp;
    }
    else
    {
        if (p.distanceToStart < kNear)
            p.along = 0.0;
        else if (p.distanceToEnd < kNear)
            p.along = g.length;
        else if (!IsArc())
        {
            // Cosine of the angle at the start between the section and the query, from the dot
            // product. For a section from (0, 0) to (0, 100) and the query (3, 40), along becomes
            // 40 and the offset 3 in size.
            const double c = (g.dx * p.fromStartX + g.dy * p.fromStartY) / (p.distanceToStart * g.length);
            p.along = p.distanceToStart * c;
            p.offset = p.distanceToStart * std::sqrt(std::max(1.0 - c * c, 0.0));
            if (DeltaAngle(p.directionToStart, g.startDirection) > 0.0)
                p.offset = -p.offset;
        }
        else
            ProjectArc(p);
        double kp = g.kpScale * p.along + m_startKp;
        // Multiplying by this sign lets the same two comparisons serve rising and falling KPs.
        // Only the KP is held at a closed end; along keeps running. With KP 12 to 10 over 2000 and
        // along 2100 the raw KP is 9.9, and (9.9 - 10) * -1 is positive, so it becomes 10.
        const double rising = m_endKp >= m_startKp ? 1.0 : -1.0;
        if (!IsOpenEnd() && kp != m_endKp && (kp - m_endKp) * rising >= 0.0)
            kp = m_endKp;
        if (!IsOpenStart() && kp != m_startKp && (kp - m_startKp) * rising <= 0.0)
            kp = m_startKp;
        p.kp = kp;
    }
    // The section's height is interpolated between the ends and held level beyond them. The
    // difference is positive when the query lies above the section.
    double h = m_startZ;
    if (g.dz != 0.0 && g.length > 0.0)
    {
        if (p.along > 0.0 && p.along < g.length)
            h = m_startZ + g.dz * p.along / g.length;
        else if (p.along >= g.length)
            h = m_endZ;
    }
    p.heightDifference = z - h;
    return p;
}

// Measures by the bearing from the circle's centre: the share of the swept angle gives the
// distance along, and the distance from the centre gives the offset, positive to the right of
// travel. For R = 10 from (0, 0) heading north to (10, 10), the bearings run from 270 to 0. A
// query at bearing 315 and 8 from the centre gets t = 45 / 90 = 0.5, along 7.85, offset 2 and
// direction 45.
void CSection::ProjectArc(sSectionProjection& p) const
{
    const sSectionGeometry& g = m_geometry;
    const double R = g.radius;
    const double a = R >= 0.0 ? 90.0 : -90.0;
    const double betaS = NormalizeAngle360(g.startDirection - a);
    const double betaE = NormalizeAngle360(g.endDirection - a);
    // Always counted clockwise, so an arc to the right gives its own angle, while one to the left
    // gives 360 minus it. That is how the branch below tells the two apart.
    const double sweep = NormalizeAngle360(betaE - betaS);
    const double betaQ = DirectionDeg(p.queryX - g.centreX, p.queryY - g.centreY);
    const double m = Hypotenuse(p.queryX - g.centreX, p.queryY - g.centreY);
    double t = 0.0;
    if (sweep <= 180.0)
    {
        p.offset = R - m;
        t = NormalizeAngle180(betaQ - betaS) / sweep;
        p.direction = NormalizeAngle360(betaQ + 90.0);
    }
    else
    {
        // R is negative here, so R + m is the distance outside the circle, which is the right-hand
        // side when turning left.
        p.offset = R + m;
        t = NormalizeAngle180(betaS - betaQ) / (360.0 - sweep);
        p.direction = NormalizeAngle360(betaQ - 90.0);
    }
    p.along = t * g.length;
    if (p.along <= g.length)
        return;
    // Far round the circle: measure on the tangent at the nearer end.
    const bool atStart = p.distanceToStart <= p.distanceToEnd;
    const double vx = atStart ? p.fromStartX : p.fromEndX;
    const double vy = atStart ? p.fromStartY : p.fromEndY;
    const double d = Hypotenuse(vx, vy);
    if (d == 0.0)
        return;
    // Direction pointing away from the section at the chosen end: backwards at the start, forwards
    // at the end. Hence c * d is the distance beyond that end, which makes along negative at the
    // start and greater than the length at the end.
    double w = atStart ? NormalizeAngle360(g.startDirection + 180.0) : g.endDirection;
    const double c = (vx * Sin(w) + vy * Cos(w)) / d;
    p.offset = d * std::sqrt(std::max(1.0 - c * c, 0.0));
    if (atStart)
    {
        p.along = -c * d;
        // Back to the direction of travel, because the sign of the offset refers to it at both
        // ends.
        w = g.startDirection;
    }
    else
        p.along = c * d + g.length;
    if (DeltaAngle(DirectionDeg(vx, vy), w) < 0.0)
        p.offset = -p.offset;
}

double CSection::GetAlong(double x, double y, double ref) const
{
    // Height 0 is passed on purpose by the plan queries: with ref 0, asking for along, offset, KP
    // and direction at one position costs one projection. GetHeightDifference with another z
    // replaces it.
    return Project(x, y, 0.0, ref).along;
}

double CSection::GetToGo(double x, double y, double ref) const
{
    // Becomes negative once the position is past the end.
    return m_geometry.length - GetAlong(x, y, ref);
}

double CSection::GetOffset(double x, double y, double ref) const
{
    return Project(x, y, 0.0, ref).offset;
}

double CSection::GetKpOffset(double x, double y) const
{
    const double offset = GetOffset(x, y);
    // Refers the sign to rising KP instead of start to end, so it does not change when the section
    // is stored the other way round.
    return m_endKp < m_startKp ? -offset : offset;
}

double CSection::GetKp(double x, double y) const
{
    return Project(x, y, 0.0, 0.0).kp;
}

double CSection::GetHeightDifference(double x, double y, double z) const
{
    return Project(x, y, z, 0.0).heightDifference;
}

double CSection::GetDirectionAt(double x, double y) const
{
    return Project(x, y, 0.0, 0.0).direction;
}

double CSection::GetDistanceToStart(double x, double y) const
{
    return Hypotenuse(x - m_startX, y - m_startY);
}

double CSection::GetDistanceToEnd(double x, double y) const
{
    return Hypotenuse(x - m_endX, y - m_endY);
}

double CSection::GetBearingToStart(double x, double y) const
{
    return DirectionDeg(m_startX - x, m_startY - y);
}

double CSection::GetBearingToEnd(double x, double y) const
{
    return DirectionDeg(m_endX - x, m_endY - y);
}

double CSection::GetBearingToNext(double x, double y) const
{
    if (m_geometry.length <= 0.0)
        return GetBearingToStart(x, y);
    const double along = GetAlong(x, y);
    // Alongside the section the target is its end; before the start, and from the end onwards, it
    // is the start.
    return along < 0.0 || along >= m_geometry.length ? GetBearingToStart(x, y) : GetBearingToEnd(x, y);
}

// Tells on which side of the section the position lies in map terms: 1 east, 2 west, 3 north, 4
// south, and 0 within 0.01 of it. Left or right of travel is converted through the quadrant of the
// direction: heading north, right is east (1); heading east, right is south (4). Without length,
// the bearing from the start point decides directly.
int CSection::GetSideCode(double x, double y) const
{
    if (m_geometry.length <= 0.0)
    {
        if (GetDistanceToStart(x, y) < 0.01)
            return 0;
        const double beta = DirectionDeg(x - m_startX, y - m_startY);
        if (beta >= 315.0 || beta <= 45.0)
            return 3;
        if (beta < 135.0)
            return 1;
        if (beta <= 225.0)
            return 4;
        return 2;
    }
    const sSectionProjection& p = Project(x, y, 0.0, 0.0);
    if (std::fabs(p.offset) < 0.01)
        return 0;
    const bool right = p.offset > 0.0;
    const double d = p.direction;
    if (d >= 315.0 || d <= 45.0)
        return right ? 1 : 2;
    if (d < 135.0)
        return right ? 4 : 3;
    if (d <= 225.0)
        return right ? 2 : 1;
    return right ? 3 : 4;
}

// Beyond the ends the line continues straight along the end tangents and the height keeps its
// slope, unlike the KP and height in Project, which can stop there. A section without length
// returns its start and ignores the offset.
void CSection::PointAt(double kp, double offset, double& x, double& y, double& z) const
{
    const sSectionGeometry& g = m_geometry;
    x = m_startX;
    y = m_startY;
    z = m_startZ;
    if (g.length <= 0.0 || (kp == m_startKp && offset == 0.0))
        return;
    // s is the distance from the start along the section; the KP runs linearly over it either way.
    const double span = m_endKp - m_startKp;
    // With equal KPs at both ends the KP says nothing about the position, so the start is used
    // instead of dividing by 0.
    const double s = span == 0.0 ? 0.0 : (kp - m_startKp) / span * g.length;
    z = m_startZ + g.dz * (span == 0.0 ? 0.0 : (kp - m_startKp) / span);
    double direction = g.startDirection;
    if (!IsArc())
    {
        x = m_startX + s * Sin(direction);
        y = m_startY + s * Cos(direction);
    }
    else if (s < 0.0)
    {
        x = m_startX + s * Sin(direction);
        y = m_startY + s * Cos(direction);
    }
    else if (s > g.length)
    {
        direction = g.endDirection;
        x = m_endX + (s - g.length) * Sin(direction);
        y = m_endY + (s - g.length) * Cos(direction);
    }
    else
    {
        const double R = g.radius;
        // Arc length over radius is the angle in radians, here turned into degrees: 7.854 on a
        // radius of 10 is 45. It is added to the centre-to-start bearing for a right-hand curve
        // and subtracted for a left-hand one.
        const double turn = s / std::fabs(R) * 180.0 / std::numbers::pi;
        const double betaS = NormalizeAngle360(g.startDirection - (R >= 0.0 ? 90.0 : -90.0));
        const double beta = R > 0.0 ? betaS + turn : betaS - turn;
        x = g.centreX + std::fabs(R) * Sin(beta);
        y = g.centreY + std::fabs(R) * Cos(beta);
        direction = NormalizeAngle360(R > 0.0 ? beta + 90.0 : beta - 90.0);
    }
    // The offset counts to the right of rising KP, so on a falling section it is laid off to the
    // left of travel, in line with GetKpOffset.
    const double side = m_startKp < m_endKp ? offset : -offset;
    x += side * Sin(direction + 90.0);
    y += side * Cos(direction + 90.0);
}

// Halves the angle between the way back along this section and the way out along the next. The
// mean of two bearings can be the opposite of the one wanted, so the result is turned to lie right
// of the path. North then east: a = 180, b = 90, result 135. North then west: a = 180, b = 270,
// mean 225, turned to 45.
double CSection::CornerBisector(const CSection& next) const
{
    const double a = NormalizeAngle360(m_geometry.endDirection + 180.0);
    const double b = next.m_geometry.startDirection;
    const double m = (a + b) / 2.0;
    return NormalizeAngle360(m - b) < 180.0 ? m : NormalizeAngle360(m + 180.0);
}

// Works on the straight 3-D line between the ends, for an arc too; the clamp keeps the point
// between them.
void CSection::GetClosestPoint(double x, double y, double z, double& outX, double& outY, double& outZ) const
{
    const sSectionGeometry& g = m_geometry;
    outX = m_startX;
    outY = m_startY;
    outZ = m_startZ;
    const double squared = g.dx * g.dx + g.dy * g.dy + g.dz * g.dz;
    if (g.length <= 0.0 || squared == 0.0)
        return;
    const double t = std::clamp(
        ((x - m_startX) * g.dx + (y - m_startY) * g.dy + (z - m_startZ) * g.dz) / squared, 0.0, 1.0);
    outX = m_startX + t * g.dx;
    outY = m_startY + t * g.dy;
    outZ = m_startZ + t * g.dz;
}

double CSection::GetDistance3D(double x, double y, double z) const
{
    double px = 0.0, py = 0.0, pz = 0.0;
    GetClosestPoint(x, y, z, px, py, pz);
    return Norm3(x - px, y - py, z - pz);
}

void CSection::Reverse()
{
    if (m_geometry.length <= 0.0)
        return;
    std::swap(m_startX, m_endX);
    std::swap(m_startY, m_endY);
    std::swap(m_startZ, m_endZ);
    std::swap(m_startKp, m_endKp);
    // Both tests on the right read the old flags before the assignment, so the open bits change
    // places and other bits stay.
    m_flags = (m_flags & ~(kOpenStart | kOpenEnd)) | (IsOpenStart() ? kOpenEnd : 0) |
              (IsOpenEnd() ? kOpenStart : 0);
    // A right-hand curve travelled backwards is a left-hand one, so the sign must change for the
    // arc to stay on the same circle.
    m_geometry.radius = -m_geometry.radius;
    Refresh();
}

// Takes only the plan shape from source: heights become 0, while this section's own KPs, values
// and flags stay. Across counts to the right of travel and along forwards; mirrored reverses both.
void CSection::MakeOffsetCopy(const CSection& source, double across, double along, bool mirrored)
{
    const sSectionGeometry& g = source.m_geometry;
    const double R = g.radius;
    double sx = source.m_startX, sy = source.m_startY, ex = source.m_endX, ey = source.m_endY;
    double radius = 0.0;
    if (!source.IsArc())
    {
        double ux = g.chord > 0.0 ? g.dx / g.chord : 0.0, uy = g.chord > 0.0 ? g.dy / g.chord : 0.0;
        if (mirrored)
            NegatePair(ux, uy);
        double rx = ux, ry = uy;
        RotateClockwise90(rx, ry);
        sx += across * rx + along * ux;
        sy += across * ry + along * uy;
        ex += across * rx + along * ux;
        ey += across * ry + along * uy;
    }
    else
    {
        // Chooses whether the radial step points away from the centre (1) or towards it (-1). To
        // the right of a right-hand curve is inwards, so R = 10 and across = 2 give a radius of 8.
        const double s = (mirrored && R > 0.0) || (!mirrored && R <= 0.0) ? 1.0 : -1.0;
        // A shift along the tangent takes an end off the concentric circle, so its new distance
        // from the centre is the hypotenuse of both parts. The sign of R, and with it the turning,
        // is kept.
        radius = std::copysign(std::sqrt(along * along + std::pow(std::fabs(R) + s * across, 2.0)), R);
        for (double* end : {&sx, &ex})
        {
            double& px = *end;
            double& py = end == &sx ? sy : ey;
            const double m = Hypotenuse(px - g.centreX, py - g.centreY);
            double ax = (px - g.centreX) / m * s, ay = (py - g.centreY) / m * s;
            double fx = ax, fy = ay;
            RotateCounterClockwise90(fx, fy);
            px += across * ax + along * fx;
            py += across * ay + along * fy;
        }
    }
    SetEnds(sx, sy, 0.0, ex, ey, 0.0, radius);
}

sSectionRecord CSection::GetRecord() const
{
    return {m_startX,          m_startY,  m_startZ, m_endX,       m_endY,    m_endZ,
            m_geometry.radius, m_startKp, m_endKp,  m_startValue, m_endValue};
}

// Divides a straight section into equal pieces no longer than about step, sharing out KP and
// height in proportion. Arcs, steps below 0.1 and steps above 80 percent of the length give one
// full copy. Without length it returns false and leaves pieces alone.
bool CSection::Split(std::vector<CSection>& pieces, double step) const
{
    if (m_geometry.length <= 0.0)
        return false;
    pieces.clear();
    double L = m_geometry.length;
    // Snapping to a whole number stops a hair of excess from adding a piece: 100.000004 with step
    // 10 would otherwise round up to 11.
    if (std::fabs(L - std::round(L)) < 1e-5)
        L = std::round(L);
    if (step < 0.1 || step / L > 0.8 || IsArc())
    {
        pieces.push_back(*this);
        return true;
    }
    // Rounds up and then shares evenly, so no short remainder is left: length 25 with step 10
    // gives three pieces of 8.33.
    const int n = static_cast<int>(std::ceil(L / step));
    const double piece = L / n;
    const double ux = Sin(m_geometry.chordDirection), uy = Cos(m_geometry.chordDirection);
    for (int i = 0; i < n; ++i)
    {
        const double a = static_cast<double>(i) / n, b = static_cast<double>(i + 1) / n;
        // Each joint is computed from the section's start, not from the previous piece, so
        // rounding does not add up. The pieces have closed ends, and each carries the whole
        // section's start and end values.
        pieces.emplace_back(m_startX + ux * piece * i, m_startY + uy * piece * i,
                            m_startZ + m_geometry.dz * a, m_startX + ux * piece * (i + 1),
                            m_startY + uy * piece * (i + 1), m_startZ + m_geometry.dz * b,
                            m_startKp + (m_endKp - m_startKp) * a, m_startKp + (m_endKp - m_startKp) * b, 0.0,
                            m_startValue, m_endValue, false, false);
    }
    return true;
}

// Exact comparison that includes the cached projection: two sections with the same shape differ if
// their last queries differed.
bool CSection::operator==(const CSection& o) const
{
    if (this == &o)
        return true;
    const sSectionGeometry& g = m_geometry;
    const sSectionGeometry& h = o.m_geometry;
    const sSectionProjection& p = m_projection;
    const sSectionProjection& q = o.m_projection;
    return m_version == o.m_version && m_startX == o.m_startX && m_startY == o.m_startY &&
           m_startZ == o.m_startZ && m_startKp == o.m_startKp && m_startValue == o.m_startValue &&
           m_endX == o.m_endX && m_endY == o.m_endY && m_endZ == o.m_endZ && m_endKp == o.m_endKp &&
           m_endValue == o.m_endValue && g.radius == h.radius && g.centreX == h.centreX &&
           g.centreY == h.centreY && g.length == h.length && g.length3D == h.length3D &&
           g.startDirection == h.startDirection && g.endDirection == h.endDirection && m_flags == o.m_flags &&
           m_hasProjection == o.m_hasProjection && p.queryX == q.queryX && p.queryY == q.queryY &&
           p.queryZ == q.queryZ && p.reference == q.reference && p.along == q.along && p.offset == q.offset &&
           p.distanceToStart == q.distanceToStart && p.distanceToEnd == q.distanceToEnd &&
           p.directionToStart == q.directionToStart && p.directionToEnd == q.directionToEnd &&
           p.direction == q.direction && p.heightDifference == q.heightDifference && p.kp == q.kp;
}
