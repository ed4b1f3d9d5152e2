/*
 * Measures, locates along and offsets chains of lines and circular arcs. The sign of an arc's
 * radius carries its turning sense, and the arc calculations branch on it. The swept angle is not
 * stored but worked out from the end points and the centre. Offsetting builds a new chain and
 * leaves the original as it was.
 */
#include "engine/geometry/polyseg.h"

#include <cmath>
#include <numbers>

namespace Vek::engine
{
namespace
{
constexpr double pi = std::numbers::pi;

// The angle swept from the start to the end around the centre, in (0, 2π], counted in the turning sense.
double sweep(const polyseg_element& e)
{
    const double a1 = std::atan2(e.y1 - e.cy, e.x1 - e.cx);
    const double a2 = std::atan2(e.y2 - e.cy, e.x2 - e.cx);
    double s = e.radius > 0 ? a1 - a2 : a2 - a1;
    // From (0, 1) to (1, 0) around the origin, clockwise gives π/2; the other way gives -π/2,
    // raised here to 3π/2. Coincident ends give 0 and so become a full circle.
    while (s <= 0)
        s += 2 * pi;
    while (s > 2 * pi)
        s -= 2 * pi;
    return s;
}

bool same(double x1, double y1, double x2, double y2)
{
    return std::hypot(x2 - x1, y2 - y1) < 1e-9;
}
} // namespace

polyseg_element make_arc(double x1, double y1, double z1, double x2, double y2, double z2, double cx,
                         double cy, bool clockwise)
{
    polyseg_element e{x1, y1, z1, x2, y2, z2, true, cx, cy, 0.0};
    const double r = std::hypot(x1 - cx, y1 - cy);
    e.radius = clockwise ? r : -r;
    // A centre on the start point leaves no radius, so the element becomes a straight line; locate
    // would otherwise divide by zero.
    if (r == 0.0)
        e.arc = false;
    return e;
}

double polyseg_element::length() const
{
    if (!arc)
        return std::hypot(x2 - x1, y2 - y1);
    return std::fabs(radius) * sweep(*this);
}

void polyseg_element::locate(double distance, double& x, double& y, double& ux, double& uy) const
{
    const double total = length();
    if (!arc)
    {
        // The distance is not clamped, so values outside the element extend the line. A
        // zero-length line gives its start point and a zero direction.
        const double f = total > 0 ? distance / total : 0.0;
        x = x1 + (x2 - x1) * f;
        y = y1 + (y2 - y1) * f;
        ux = total > 0 ? (x2 - x1) / total : 0.0;
        uy = total > 0 ? (y2 - y1) / total : 0.0;
        return;
    }
    const double r = std::fabs(radius);
    // Distance over radius is the angle turned; it is negative for a clockwise arc because atan2
    // angles grow against the clock.
    const double turn = distance / r * (radius > 0 ? -1.0 : 1.0);
    const double a = std::atan2(y1 - cy, x1 - cx) + turn;
    x = cx + r * std::cos(a);
    y = cy + r * std::sin(a);
    // The tangent turns a quarter from the radius vector, against the clock for a clockwise arc.
    ux = radius > 0 ? std::sin(a) : -std::sin(a);
    uy = radius > 0 ? -std::cos(a) : std::cos(a);
}

double polyseg::length() const
{
    double sum = 0.0;
    for (const polyseg_element& e : elements)
        sum += e.length();
    return sum;
}

bool polyseg::closed() const
{
    return elements.size() >= 2 &&
           same(elements.front().x1, elements.front().y1, elements.back().x2, elements.back().y2);
}

double polyseg::area() const
{
    double twice = 0.0;
    double arcs = 0.0;
    for (const polyseg_element& e : elements)
    {
        twice += e.x1 * e.y2 - e.x2 * e.y1;
        if (e.arc)
        {
            const double s = sweep(e);
            // For a half circle of radius 1, s is π and the segment π/2. Past π the sine is
            // negative, so the larger segment comes out without a special case.
            const double segment = 0.5 * e.radius * e.radius * (s - std::sin(s));
            // A clockwise arc bulges to the left of its chord; its segment counts against the chord's sense.
            arcs += e.radius > 0 ? -segment : segment;
        }
    }
    // The chord from the last end back to the first start; it adds nothing when the two coincide.
    if (!elements.empty())
        twice += elements.back().x2 * elements.front().y1 - elements.front().x1 * elements.back().y2;
    return std::fabs(0.5 * twice + arcs);
}

polyseg polyseg::offset(double distance) const
{
    polyseg out;
    out.start_station = start_station;
    for (const polyseg_element& e : elements)
    {
        polyseg_element o = e;
        if (e.arc)
        {
            // Right of a clockwise arc is towards its centre.
            const double r = std::fabs(e.radius) + (e.radius > 0 ? -distance : distance);
            // A vanished arc leaves a gap, which the joining step below bridges when the next
            // element is added.
            if (r <= 0)
                continue;
            const double r1 = std::hypot(e.x1 - e.cx, e.y1 - e.cy);
            const double r2 = std::hypot(e.x2 - e.cx, e.y2 - e.cy);
            // Each end is scaled by its own distance from the centre, so both land on the new
            // radius even if they differed slightly.
            o.x1 = e.cx + (e.x1 - e.cx) * r / r1;
            o.y1 = e.cy + (e.y1 - e.cy) * r / r1;
            o.x2 = e.cx + (e.x2 - e.cx) * r / r2;
            o.y2 = e.cy + (e.y2 - e.cy) * r / r2;
            o.radius = e.radius > 0 ? r : -r;
        }
        else
        {
            const double l = e.length();
            if (l == 0)
                continue;
            // The unit normal to the right: a line from (0, 0) to (10, 0) offset by 2 moves to y =
            // -2.
            const double nx = (e.y2 - e.y1) / l * distance;
            const double ny = -(e.x2 - e.x1) / l * distance;
            o.x1 += nx;
            o.y1 += ny;
            o.x2 += nx;
            o.y2 += ny;
        }
        if (!out.elements.empty())
        {
            polyseg_element& p = out.elements.back();
            if (!p.arc && !o.arc)
            {
                // Join two lines where their offset lines meet; parallel ones are joined by a short line.
                const double dx1 = p.x2 - p.x1, dy1 = p.y2 - p.y1;
                const double dx2 = o.x2 - o.x1, dy2 = o.y2 - o.y1;
                const double cross = dx1 * dy2 - dy1 * dx2;
                // The tolerance scales with both lengths, so the test depends on the angle between
                // the lines and not on their size.
                if (std::fabs(cross) > 1e-12 * std::hypot(dx1, dy1) * std::hypot(dx2, dy2))
                {
                    // Offset by 2, the lines (0, 0)-(10, 0) and (10, 0)-(10, 10) become y = -2 and
                    // x = 12; t is 1.2 and they meet at (12, -2).
                    const double t = ((o.x1 - p.x1) * dy2 - (o.y1 - p.y1) * dx2) / cross;
                    p.x2 = o.x1 = p.x1 + dx1 * t;
                    p.y2 = o.y1 = p.y1 + dy1 * t;
                }
            }
            if (!same(p.x2, p.y2, o.x1, o.y1))
                out.elements.push_back(polyseg_element{p.x2, p.y2, p.z2, o.x1, o.y1, o.z1});
        }
        out.elements.push_back(o);
    }
    return out;
}
} // namespace Vek::engine
