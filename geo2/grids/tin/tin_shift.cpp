/*
 * Finds the triangle that holds a position and evaluates its plane there to shift the height.
 * Setting or triangulating a mesh rebuilds the bounds and the bucket index and selects the first
 * triangle. prepare_at then checks bounds and areas and moves the selection to the triangle at the
 * position; plane_value and apply read that selection without searching. It is shared state, so
 * prepare_at has to succeed for a position before its value is asked for.
 */
#include "geo2/grids/tin/tin_shift.h"

#include "geo2/items/models/grid_settings.h"
#include "geo2/operations/errors/geo_errors.h"

#include <algorithm>
#include <cmath>

namespace Vek::geo2
{
namespace
{
double tolerance_of(coordinate_type_t flags)
{
    // The tests run in order: a type with bit 0x1000 gets 0.0001 even if bit 0x0100 is set too.
    // The value for 0x0200 is the one for 0x0100 times 180 / pi.
    if (flags & 0x1000)
        return 0.0001;
    if (flags & 0x0100)
        return 1.5696105811844188e-11;
    if (flags & 0x0200)
        return 8.993206178094346e-10;
    return 0.0001;
}

double squared_edge(const tin_vertex& a, const tin_vertex& b)
{
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

// The vector points from the second vertex towards the first, which is why the angle rule in
// build_triangles negates its dot products.
vertex<double> unit(const tin_vertex& from, const tin_vertex& to)
{
    const double length = std::sqrt(squared_edge(from, to));
    return {(from.x - to.x) / length, (from.y - to.y) / length};
}

double dot(const vertex<double>& a, const vertex<double>& b)
{
    return a.x * b.x + a.y * b.y;
}

// Removes the triangles the rule picks; the last triangle takes the place of a removed one and is tested
// in its turn.
template <class rule> void remove_triangles(tin_mesh& mesh, rule&& remove)
{
    for (std::size_t k = 0; k < mesh.triangles.size();)
        if (remove(mesh.vertices[mesh.triangles[k][0]], mesh.vertices[mesh.triangles[k][1]],
                   mesh.vertices[mesh.triangles[k][2]]))
        {
            // k stays where it is after a removal, so the triangle moved in from the end is tested
            // next. The order of the triangles is not kept.
            mesh.triangles[k] = mesh.triangles.back();
            mesh.triangles.pop_back();
        }
        else
            ++k;
}
} // namespace

tin_shift::tin_shift()
{
    shift_source_type = shift_target_type = coordinate_type::projected_metres;
}

tin_shift::tin_shift(const tin_shift& other) : tin_shift(other, other.direction) {}

// The index cannot be copied with its unique_ptr and is built anew from this object's mesh. That
// also selects the first triangle, so a copy does not inherit the position its source was prepared
// for.
tin_shift::tin_shift(const tin_shift& other, double sign)
    : bounded_shift(other), direction(sign), mesh(other.mesh), areas(other.areas)
{
    rebuild_index();
}

std::unique_ptr<transform> tin_shift::inverse() const
{
    return std::make_unique<reverse_tin_shift>(*this);
}

reverse_tin_shift::reverse_tin_shift(const tin_shift& forward) : tin_shift(forward, -1.0) {}

std::unique_ptr<transform> reverse_tin_shift::inverse() const
{
    // The sign is given explicitly because a plain copy would keep the -1 of this object. That
    // constructor is protected, so make_unique could not call it.
    return std::unique_ptr<tin_shift>(new tin_shift(*this, 1.0));
}

void tin_shift::set_mesh(const tin_mesh& new_mesh, const std::vector<tin_area>& new_areas)
{
    // A caller may pass back the references from network() and boundary(); they are then kept as
    // they are and just the index is rebuilt.
    if (&new_mesh != &mesh)
        mesh = new_mesh;
    if (&new_areas != &areas)
        areas = new_areas;
    rebuild_index();
}

void tin_shift::build_triangles(bool apply_link_rules)
{
    // Throws when the points admit no triangle; the areas and the index are then still the earlier
    // ones.
    triangulate(mesh);
    if (apply_link_rules && !mesh.triangles.empty())
    {
        const grid_settings& settings = current_grid_settings();
        const double distance = settings.tin_link_distance_m;
        const double angle = settings.tin_link_angle_deg;
        if (distance > 0.0)
        {
            // Comparing squares saves the roots: a link distance of 50 becomes a limit of 2500.
            const double limit = distance * distance;
            remove_triangles(mesh,
                             [limit](const tin_vertex& p0, const tin_vertex& p1, const tin_vertex& p2) {
                                 return squared_edge(p0, p1) > limit || squared_edge(p1, p2) > limit ||
                                        squared_edge(p2, p0) > limit;
                             });
            // The rule removed everything, so the full network is restored, and the angle rule
            // below starts from it.
            if (mesh.triangles.empty())
                triangulate(mesh);
        }
        if (angle > 0.0 && angle < 180.0)
        {
            // The cosine falls as the angle grows, so "angle at or over the limit" becomes "cosine
            // at or under c". For 120 degrees c is -0.5: a corner of 150 degrees has -0.866 and
            // its triangle goes, one of 60 degrees has 0.5 and passes. A triangle has some angle
            // of at least 60 degrees, so a limit below 60 removes them all, and nothing is
            // restored here.
            const double c = std::cos(angle / degrees_per_radian);
            remove_triangles(mesh,
                             [c](const tin_vertex& p0, const tin_vertex& p1, const tin_vertex& p2)
                             {
                                 const vertex<double> u = unit(p0, p1);
                                 const vertex<double> w = unit(p1, p2);
                                 const vertex<double> t = unit(p2, p0);
                                 return c >= -dot(u, w) || c >= -dot(t, w) || c >= -dot(t, u);
                             });
        }
    }
    areas.clear();
    rebuild_index();
}

void tin_shift::rebuild_index()
{
    index.reset();
    if (mesh.triangles.empty())
    {
        // With no triangle selected, apply throws and prepare_at returns false before any corner
        // is read.
        current_index = -1;
        current = {};
        set_bounds(0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
        return;
    }
    // Gives in_current real corners to test before the first search.
    select(0);
    double min_x = mesh.vertices.front().x, max_x = min_x;
    double min_y = mesh.vertices.front().y, max_y = min_y;
    for (const tin_vertex& v : mesh.vertices)
    {
        min_x = std::min(min_x, v.x);
        max_x = std::max(max_x, v.x);
        min_y = std::min(min_y, v.y);
        max_y = std::max(max_y, v.y);
    }
    set_bounds(min_x, max_x, 0.0, min_y, max_y, 0.0);

    double covered = 0.75;
    if (!areas.empty())
    {
        double total = 0.0;
        for (const tin_area& area : areas)
            total += area_size(area);
        // The share of the extent that the areas fill; 0.75 stands in when there are no areas.
        covered = total / ((max_x - min_x) * (max_y - min_y));
    }
    // Areas of no size, or an extent of none, would give no sensible cell count.
    if (!(covered > 0.0) || !std::isfinite(covered))
        covered = 0.75;
    // Aims at about ten triangles for each covered cell. With 1500 triangles and a share of 0.75,
    // the side is the root of 200, 14.1, which gives 15 divisions each way. The cap of 4096 bounds
    // the grid and keeps the cast in range.
    const double side = std::sqrt(static_cast<double>(mesh.triangles.size()) / (covered * 10.0));
    const auto divisions = static_cast<uint32_t>(std::min(side, 4096.0)) + 1;
    // The margin of 1 keeps outermost vertices off the grid's border and gives a width of 2 to an
    // extent that has none.
    const double bounds[4] = {min_x - 1.0, min_y - 1.0, max_x + 1.0, max_y + 1.0};
    index = std::make_unique<spatial_grid<tin_mesh>>(mesh, bounds, divisions, divisions);
}

void tin_shift::select(std::size_t k)
{
    current_index = static_cast<int32_t>(k);
    // The corners are copied, so a changed mesh needs a new select before they are used again.
    for (std::size_t c = 0; c < 3; ++c)
        current[c] = mesh.vertices[mesh.triangles[k][c]];
}

bool tin_shift::in_current(double x, double y, double tolerance) const
{
    double s[3];
    for (std::size_t k = 0; k < 3; ++k)
    {
        const tin_vertex& a = current[k];
        const tin_vertex& b = current[(k + 1) % 3];
        // The distance from the edge in x, y: with the height difference in the length the tolerance would
        // grow with the slope of the triangle.
        const double length = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
        // A triangle with corners coincident in x, y holds no position.
        if (!(length > 0.0))
            return false;
        // The signed distance from the edge line, positive on its left. For corners (0,0), (4,0),
        // (0,3), the position (1,1) gives 1, 1 and 1.
        s[k] = ((y - a.y) * (b.x - a.x) - (b.y - a.y) * (x - a.x)) / length;
    }
    // Either sign is accepted because the corners may run in either direction. Position (1,
    // -0.00005) in that triangle fails with tolerance 0 and passes with 0.0001.
    return (s[0] >= -tolerance && s[1] >= -tolerance && s[2] >= -tolerance) ||
           (s[0] <= tolerance && s[1] <= tolerance && s[2] <= tolerance);
}

bool tin_shift::locate(double x, double y)
{
    // A triangle holding the position itself wins over one that holds it only within the tolerance, whose
    // plane would be carried beyond its edge; the tolerance serves positions just outside the network.
    for (const double tolerance : {0.0, tolerance_of(shift_source_type)})
    {
        // The triangle found last is tried first, which spares the search for positions close
        // together. On a shared edge it may be either neighbour, and both planes agree there.
        if (in_current(x, y, tolerance))
            return true;
        if (index)
        {
            for (uint32_t k : index->candidates({x, y}))
            {
                select(k);
                if (in_current(x, y, tolerance))
                    return true;
            }
        }
        else
            for (std::size_t k = 0; k < mesh.triangles.size(); ++k)
            {
                select(k);
                if (in_current(x, y, tolerance))
                    return true;
            }
    }
    // Leaves a valid selection in place of the last candidate tried. A mesh with no triangles must
    // not get here, which prepare_at ensures.
    select(0);
    return false;
}

bool tin_shift::prepare_at(point3& point)
{
    // A false result still leaves some triangle selected, and plane_value would extend its plane
    // to the position, so callers have to heed the result.
    if (mesh.triangles.empty() || !contains(point))
        return false;
    return locate(point[0], point[1]);
}

bool tin_shift::in_areas(const point3& value, bool with_boundary) const
{
    if (areas.empty())
        return true;
    return std::any_of(areas.begin(), areas.end(),
                       [&](const tin_area& area)
                       { return area_contains(area, value[0], value[1], with_boundary); });
}

bool tin_shift::contains(const point3& value) const
{
    return bounded_shift::contains(value) && in_areas(value, true);
}

bool tin_shift::contains_strictly(const point3& value) const
{
    return bounded_shift::contains_strictly(value) && in_areas(value, false);
}

bool tin_shift::plane_value(double x, double y, double& value) const
{
    const tin_vertex& p0 = current[0];
    const tin_vertex& p1 = current[1];
    const tin_vertex& p2 = current[2];
    // The normal is the cross product of the edges from p0. For corners (0,0,10), (10,0,20),
    // (0,10,10) it is (-100, 0, 100), and at (2,3) the value is (200 + 0 + 1000) / 100 = 12.
    // Scaling the normal to length 1 does not change that ratio.
    double nx = (p1.y - p0.y) * (p2.z - p0.z) - (p1.z - p0.z) * (p2.y - p0.y);
    double ny = (p1.z - p0.z) * (p2.x - p0.x) - (p1.x - p0.x) * (p2.z - p0.z);
    double nz = (p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x);
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    // Corners collinear in x, y span no plane over the position: there is no value to give.
    if (!(nz != 0.0) || !(length > 0.0))
        return false;
    nx /= length;
    ny /= length;
    nz /= length;
    value = (nx * (p0.x - x) + ny * (p0.y - y) + nz * p0.z) / nz;
    return std::isfinite(value);
}

point3 tin_shift::apply(const point3& input) const
{
    double h = 0.0;
    // Relies on the last selection and does not check that it holds the input. With direction -1
    // the subtraction becomes an addition.
    if (current_index < 0 || !plane_value(input[0], input[1], h))
        throw undefined_result(result_not_defined_message, input);
    return {input[0], input[1], input[2] - direction * h};
}
} // namespace Vek::geo2
