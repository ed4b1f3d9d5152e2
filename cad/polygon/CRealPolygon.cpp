/*
 * Holds a list of 3-D points and answers plan questions about it, carrying z along. The list never
 * needs a repeated closing point: area, containment and offset join the last point to the first,
 * while length, segment crossing and collinear clean-up stop at the last one. Methods that rebuild
 * the list from neighbouring points work on a separate list and move it in at the end, so no step
 * reads a point that has already been changed.
 */
#include "cad/polygon/CRealPolygon.h"

#include "cad/area/shoelace.h"
#include "core/archive/ArchiveFunctions.h"
#include "core/archive/IArchive.h"
#include "navmath/AngleNormalize.h"
#include "navmath/PlaneGeometry.h"
#include "navmath/PlaneIntersections.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr int32_t kVersion = 1;
// Compared with the unnormalised cross product, so the limit depends on the segment lengths as
// well as on the angle between them.
constexpr double kParallel = 1e-6;
// Points are read into a growing list, so that a damaged count fails at the end of the bytes instead
// of reserving whatever it claims.
constexpr size_t kReadReserve = 4096;
} // namespace

void CRealPolygon::sRealPoint::serialize_to(Vek::IArchive& archive, int) const
{
    archive.write_double(x).write_double(y).write_double(z);
}

void CRealPolygon::sRealPoint::serialize_from(Vek::IArchive& archive)
{
    archive.read_double(x).read_double(y).read_double(z);
}

void CRealPolygon::serialize_to(Vek::IArchive& archive, int) const
{
    archive.write_int32(kVersion);
    Vek::write_compact_count(archive, static_cast<uint32_t>(m_points.size()));
    for (const sRealPoint& point : m_points)
        point.serialize_to(archive, kVersion);
}

void CRealPolygon::serialize_from(Vek::IArchive& archive)
{
    int32_t version = 0;
    archive.read_int32(version);
    if (version != kVersion)
    {
        // The error is raised before the count is read, and the present points stay.
        archive.raise_error(7, "Real Polygon");
        return;
    }
    const uint32_t count = Vek::read_compact_count(archive);
    std::vector<sRealPoint> points;
    points.reserve(std::min<size_t>(count, kReadReserve));
    for (uint32_t i = 0; i < count; ++i)
        points.emplace_back().serialize_from(archive);
    m_points = std::move(points);
}

void CRealPolygon::AddPoint(double x, double y, double z)
{
    m_points.emplace_back(x, y, z);
}

void CRealPolygon::Clear()
{
    m_points.clear();
}

bool CRealPolygon::Assign(const CRealPolygon& other)
{
    if (&other != this)
        m_points = other.m_points;
    return !m_points.empty();
}

bool CRealPolygon::SetPoint(int index, double x, double y, double z)
{
    if (index < 0 || static_cast<size_t>(index) >= m_points.size())
        return false;
    m_points[static_cast<size_t>(index)] = sRealPoint(x, y, z);
    return true;
}

void CRealPolygon::AppendPoints(const CRealPolygon& other, bool reverse)
{
    // The copy is needed because other may be this polygon: inserting a vector's own range into
    // itself is not allowed, as growth invalidates the iterators.
    const std::vector<sRealPoint> source = other.m_points;
    if (reverse)
        m_points.insert(m_points.end(), source.rbegin(), source.rend());
    else
        m_points.insert(m_points.end(), source.begin(), source.end());
}

void CRealPolygon::SetRectangle(double x1, double y1, double x2, double y2)
{
    // Shrinks a longer list to four points as well; z is not written below, so surviving points
    // keep theirs.
    m_points.resize(4);
    const double corners[4][2] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
    for (size_t i = 0; i < 4; ++i)
    {
        m_points[i].x = corners[i][0];
        m_points[i].y = corners[i][1];
    }
}

double CRealPolygon::GetArea() const
{
    return Vek::cad::shoelace_area(m_points);
}

bool CRealPolygon::IsClockwise() const
{
    // A ring of zero area, and thus one with fewer than three points, counts as not clockwise.
    return GetArea() < 0.0;
}

double CRealPolygon::GetLength() const
{
    double length = 0.0;
    for (size_t i = 1; i < m_points.size(); ++i)
        length += std::hypot(m_points[i].x - m_points[i - 1].x, m_points[i].y - m_points[i - 1].y);
    return length;
}

bool CRealPolygon::GetBoundingBox(double& minX, double& minY, double& maxX, double& maxY) const
{
    if (m_points.empty())
        return false;
    // Starting from a real point keeps the origin out of the box when all points lie far from it.
    minX = maxX = m_points.front().x;
    minY = maxY = m_points.front().y;
    for (const sRealPoint& p : m_points)
    {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    return true;
}

// Averages the vertices without weighting by area or edge length, so a stretch with many points
// pulls the result towards it.
void CRealPolygon::GetCentroid(double& x, double& y, double& z) const
{
    x = y = z = 0.0;
    if (m_points.empty())
        return;
    for (const sRealPoint& p : m_points)
    {
        x += p.x;
        y += p.y;
        z += p.z;
    }
    const auto n = static_cast<double>(m_points.size());
    x /= n;
    y /= n;
    z /= n;
}

double CRealPolygon::GetZRange(double& minZ, double& maxZ) const
{
    // The starting values are the extremes the wrong way round, so the first point replaces both.
    // With no points they remain, and their difference overflows to negative infinity.
    minZ = std::numeric_limits<double>::max();
    maxZ = std::numeric_limits<double>::lowest();
    for (const sRealPoint& p : m_points)
    {
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
    }
    return maxZ - minZ;
}

// Tests vertices only: two rings that cross without a vertex of the other inside this one give
// false. For each point the crossings of edges to its right are counted by toggling a flag, with j
// trailing i so that the first edge is the closing one.
bool CRealPolygon::ContainsAnyPointOf(const CRealPolygon& other) const
{
    const size_t n = m_points.size();
    if (&other == this || n < 3)
        return false;
    for (const sRealPoint& p : other.m_points)
    {
        bool inside = false;
        for (size_t i = 0, j = n - 1; i < n; j = i++)
        {
            const sRealPoint& a = m_points[j];
            const sRealPoint& b = m_points[i];
            // Each edge includes its lower end and excludes its upper one, so a ray through a
            // shared vertex is not counted twice. The same test rules out horizontal edges, which
            // keeps the divisor from being 0. For point (1, 1) in the square (0, 0) to (4, 4) only
            // the edge at x = 4 lies to the right: one toggle, inside.
            if (((b.y <= p.y && p.y < a.y) || (a.y <= p.y && p.y < b.y)) &&
                p.x < (a.x - b.x) * (p.y - b.y) / (a.y - b.y) + b.x)
                inside = !inside;
        }
        if (inside)
            return true;
    }
    return false;
}

// Solves for the fractions t along 1-2 and s along 3-4 at which the carrying lines meet; both must
// lie in 0 to 1, so touching at an end counts. For (0, 0)-(2, 2) and (0, 2)-(2, 0) den is -8 and
// both fractions are -4 / -8 = 0.5.
bool CRealPolygon::SegmentsIntersect(double x1, double y1, double x2, double y2, double x3, double y3,
                                     double x4, double y4)
{
    const double den = (y4 - y3) * (x2 - x1) - (x4 - x3) * (y2 - y1);
    if (std::fabs(den) < kParallel)
        return false;
    const double t = ((x4 - x3) * (y1 - y3) - (y4 - y3) * (x1 - x3)) / den;
    const double s = ((x2 - x1) * (y1 - y3) - (y2 - y1) * (x1 - x3)) / den;
    return t >= 0.0 && t <= 1.0 && s >= 0.0 && s <= 1.0;
}

bool CRealPolygon::IntersectsSegment(double x1, double y1, double x2, double y2) const
{
    // Written as i + 1 < size because size - 1 would wrap round for an empty list.
    for (size_t i = 0; i + 1 < m_points.size(); ++i)
        if (SegmentsIntersect(m_points[i].x, m_points[i].y, m_points[i + 1].x, m_points[i + 1].y, x1, y1, x2,
                              y2))
            return true;
    return false;
}

// Uses dy / (|dx| + |dy|) in place of an arctangent. The result grows with the true angle but
// equals it only at multiples of 45 degrees: towards (1, 2) it gives 2/3 * 90 = 60, not 63.4. That
// is enough for sorting, not for measuring. Coinciding points give 0.
double CRealPolygon::PseudoAngle(const sRealPoint& from, const sRealPoint& to)
{
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    const double h = std::fabs(dx) + std::fabs(dy);
    const double b = h == 0.0 ? 0.0 : dy / h;
    if (dx < 0.0)
        return (2.0 - b) * 90.0;
    if (dy < 0.0)
        return (b + 4.0) * 90.0;
    return b * 90.0;
}

// A Graham scan: sort the points by direction around a pivot that is certainly on the hull, then
// walk them, dropping corners that turn the wrong way. With fewer than four points the copy keeps
// its order, whichever way it runs.
void CRealPolygon::GetConvexHull(CRealPolygon& hull) const
{
    if (m_points.size() < 4)
    {
        hull.Assign(*this);
        return;
    }
    struct entry
    {
        sRealPoint point;
        double angle;
        double distance;
    };
    // Lowest y, and among equals the largest x. Every other point then lies at 0 to 180 degrees
    // from the pivot, so the sort order is one sweep without a wrap.
    const auto pivot = std::min_element(m_points.begin(), m_points.end(),
                                        [](const sRealPoint& a, const sRealPoint& b)
                                        { return a.y != b.y ? a.y < b.y : a.x > b.x; });
    std::vector<entry> work;
    for (auto p = m_points.begin(); p != m_points.end(); ++p)
        if (p != pivot)
            work.push_back({*p, PseudoAngle(*pivot, *p), std::hypot(p->x - pivot->x, p->y - pivot->y)});
    std::sort(work.begin(), work.end(),
              [](const entry& a, const entry& b)
              { return a.angle != b.angle ? a.angle < b.angle : a.distance < b.distance; });
    // Of several points in one direction only the farthest, sorted last of them, can be on the hull.
    std::vector<entry> farthest;
    // An entry survives only if the next one has another angle. This thins the points on the rays
    // from the pivot, including the two hull edges that start there; collinear points on other
    // hull edges are not affected.
    for (size_t i = 0; i < work.size(); ++i)
        if (i + 1 == work.size() || work[i + 1].angle != work[i].angle)
            farthest.push_back(work[i]);
    // The pivot closes the ring, so that the last real corner is tested like the others; it is
    // taken off again after the scan.
    farthest.push_back({*pivot, 0.0, 0.0});

    std::vector<sRealPoint> out = {*pivot, farthest.front().point};
    for (size_t i = 1; i < farthest.size(); ++i)
    {
        const sRealPoint& c = farthest[i].point;
        // One new point can make several earlier corners obsolete, hence the loop. A side result
        // other than 1 ends it, which is how collinear points stay on the hull.
        while (out.size() >= 2)
        {
            const sRealPoint& a = out[out.size() - 2];
            const sRealPoint& b = out.back();
            if (SideOfLine(a.x, a.y, b.x, b.y, c.x, c.y) != 1)
                break;
            out.pop_back();
        }
        const sRealPoint& last = out.back();
        if (last.x != c.x || last.y != c.y || last.z != c.z)
            out.push_back(c);
    }
    out.pop_back();
    // The result was built apart from m_points, so hull may be this polygon.
    hull.m_points = std::move(out);
}

namespace
{
// The side-of-line product of three points stepped along a straight line is not 0 once their coordinates
// are rounded: at a UTM northing a unit of rounding is 2e-9 m, and it moves the product by that times
// the lengths of the two legs. Points within that of a straight line count as on it, as do those within
// the fixed tolerance that holds near the origin.
double CollinearTolerance(const CRealPolygon::sRealPoint& a, const CRealPolygon::sRealPoint& b,
                          const CRealPolygon::sRealPoint& c)
{
    const double largest = std::max(
        {std::fabs(a.x), std::fabs(a.y), std::fabs(b.x), std::fabs(b.y), std::fabs(c.x), std::fabs(c.y)});
    // At a northing of 6,000,000 with legs of 10 and 20 the tolerance is 4 * 2.2e-16 * 6e6 * 30,
    // about 1.6e-7, well above the fixed floor.
    const double legs = std::hypot(b.x - a.x, b.y - a.y) + std::hypot(c.x - a.x, c.y - a.y);
    return std::max(1e-10, 4.0 * std::numeric_limits<double>::epsilon() * largest * legs);
}
} // namespace

// Each point is judged against its neighbours in the original list, not against the points kept so
// far, so an earlier removal does not affect a later decision. The first and last points always
// stay. (0,0), (1,0), (2,0), (3,0), (3,1) becomes (0,0), (3,0), (3,1) and returns 2.
int CRealPolygon::RemoveCollinearPoints()
{
    const size_t n = m_points.size();
    if (n < 3)
        return 0;
    std::vector<sRealPoint> kept = {m_points.front()};
    for (size_t i = 1; i + 1 < n; ++i)
    {
        const sRealPoint& a = m_points[i - 1];
        const sRealPoint& b = m_points[i];
        const sRealPoint& c = m_points[i + 1];
        if (SideOfLineTol(a.x, a.y, b.x, b.y, c.x, c.y, CollinearTolerance(a, b, c)) != 0)
            kept.push_back(b);
    }
    kept.push_back(m_points.back());
    const auto removed = static_cast<int>(n - kept.size());
    m_points = std::move(kept);
    return removed;
}

void CRealPolygon::AverageBlocks(int n)
{
    if (n < 2)
        return;
    const auto block = static_cast<size_t>(n);
    std::vector<sRealPoint> means;
    for (size_t start = 0; start < m_points.size(); start += block)
    {
        // The last block may be short and is divided by its own count: five points with n = 2 give
        // blocks of 2, 2 and 1, so three means.
        const size_t end = std::min(start + block, m_points.size());
        sRealPoint mean;
        for (size_t i = start; i < end; ++i)
        {
            mean.x += m_points[i].x;
            mean.y += m_points[i].y;
            mean.z += m_points[i].z;
        }
        const auto count = static_cast<double>(end - start);
        means.emplace_back(mean.x / count, mean.y / count, mean.z / count);
    }
    m_points = std::move(means);
}

void CRealPolygon::Offset(double d)
{
    const size_t n = m_points.size();
    if (n < 2)
        return;
    // The orientation decides on which side of an edge the outside lies, so that a positive d
    // grows the ring whichever way it runs.
    const bool clockwise = n >= 3 && GetArea() < 0.0;
    // Each vertex needs the old positions of both neighbours, so results go to a second list.
    std::vector<sRealPoint> moved(n);
    for (size_t i = 0; i < n; ++i)
    {
        const sRealPoint& u = m_points[(i + n - 1) % n];
        const sRealPoint& v = m_points[i];
        const sRealPoint& w = m_points[(i + 1) % n];
        // Worked out from the vertex: at map-grid coordinates the moved edges would carry the rounding of
        // seven digits before the point, which a shallow corner's meeting point multiplies.
        const double ux = u.x - v.x, uy = u.y - v.y, wx = w.x - v.x, wy = w.y - v.y;
        // h is the outward normal of the edge arriving from u, g that of the edge leaving to w.
        // The signs differ because both edges are viewed from v, one backwards and one forwards.
        // In the counter-clockwise unit square, corner (1, 0) gets h = 180 and g = 90; with d =
        // 0.5 the moved edges meet at (0.5, -0.5) from the corner, which is (1.5, -0.5).
        const double h = NormalizeAngle360(DirectionDeg(ux, uy) + (clockwise ? 90.0 : -90.0));
        const double g = NormalizeAngle360(DirectionDeg(wx, wy) + (clockwise ? -90.0 : 90.0));
        double vhx, vhy, uhx, uhy, vgx, vgy, wgx, wgy;
        PolarPoint(0.0, 0.0, d, h, vhx, vhy);
        PolarPoint(ux, uy, d, h, uhx, uhy);
        PolarPoint(0.0, 0.0, d, g, vgx, vgy);
        PolarPoint(wx, wy, d, g, wgx, wgy);
        double x = 0.0, y = 0.0;
        // Parallel moved edges (a straight vertex) have no meeting point: the vertex moves with its
        // first edge.
        if (!LineIntersection(vhx, vhy, uhx, uhy, vgx, vgy, wgx, wgy, &x, &y))
        {
            x = vhx;
            y = vhy;
        }
        x += v.x;
        y += v.y;
        moved[i] = sRealPoint(x, y, v.z);
    }
    m_points = std::move(moved);
}
