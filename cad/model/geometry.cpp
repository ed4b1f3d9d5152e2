/*
 * Evaluates circular arcs and routes the pieces to their visitors. Each accept passes the object
 * under its concrete type, so overload resolution picks the matching visit and callers need no
 * casts. Arc angles are azimuths, which is why sine goes with x and cosine with y. Centre, radius
 * and angles determine the end points, which stay as they were until compute_end_points is called;
 * the arc_3d constructor goes the other way, from the ends and a radius.
 */
#include "cad/model/geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Vek::cad::geom
{
namespace
{
vertex<double> on_circle(const vertex<double>& centre, double radius, double azimuth)
{
    return {centre.x + radius * std::sin(azimuth), centre.y + radius * std::cos(azimuth)};
}
} // namespace

void arc::accept(visitor& v) const
{
    v.visit(*this);
}
void arc::accept(modifying_visitor& v)
{
    v.visit(*this);
}
void arc_3d::accept(visitor& v) const
{
    v.visit(*this);
}
void arc_3d::accept(modifying_visitor& v)
{
    v.visit(*this);
}
void elliptical_arc::accept(visitor& v) const
{
    v.visit(*this);
}
void elliptical_arc::accept(modifying_visitor& v)
{
    v.visit(*this);
}
void spline::accept(visitor& v) const
{
    v.visit(*this);
}
void spline::accept(modifying_visitor& v)
{
    v.visit(*this);
}

void arc::compute_end_points()
{
    start = on_circle(centre, radius, start_angle);
    end = on_circle(centre, radius, end_angle);
}

// The centre lies one radius from a, in the chord's azimuth turned by acos(half chord / radius):
// to the right for a positive radius, to the left otherwise. From (0, 0) to (2, 0) with radius
// 1.414 the azimuth is 90 + 45 = 135 degrees and the centre (1, -1).
arc_3d::arc_3d(const vertex3d<double, double>& a, const vertex3d<double, double>& b, double signed_radius)
    : radius(std::abs(signed_radius)), counter_clockwise(signed_radius <= 0.0), start(a), end(b)
{
    const double half_chord = std::hypot(b.x - a.x, b.y - a.y) / 2.0;
    const double chord_azimuth = std::numbers::pi / 2.0 - std::atan2(b.y - a.y, b.x - a.x);
    // Without the clamp a ratio above 1, even one due to rounding, would make acos return NaN.
    const double turn = std::acos(std::clamp(half_chord / radius, -1.0, 1.0));
    const double w = signed_radius > 0.0 ? chord_azimuth + turn : chord_azimuth - turn;
    centre = {a.x + radius * std::sin(w), a.y + radius * std::cos(w), (a.z + b.z) / 2.0};
    start_angle = std::numbers::pi / 2.0 - std::atan2(a.y - centre.y, a.x - centre.x);
    end_angle = std::numbers::pi / 2.0 - std::atan2(b.y - centre.y, b.x - centre.x);
}

void arc_3d::compute_end_points(double start_z, double end_z)
{
    const vertex<double> plane_centre{centre.x, centre.y};
    const vertex<double> s = on_circle(plane_centre, radius, start_angle);
    const vertex<double> e = on_circle(plane_centre, radius, end_angle);
    start = {s.x, s.y, start_z};
    end = {e.x, e.y, end_z};
    centre.z = (start_z + end_z) / 2.0;
}

line& primitive_vector::add_line()
{
    auto piece = std::make_unique<line>();
    line& added = *piece;
    // The vector stores pointers, so the returned reference stays valid while it grows, until the
    // piece is removed.
    push_back(piece.release());
    return added;
}
} // namespace Vek::cad::geom
