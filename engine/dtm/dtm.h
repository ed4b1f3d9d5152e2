// The DTM of a layer: its points linked into triangles, with the heights, profiles and contours read from it.
#pragma once

#include "engine/dtm/dtm_adjacency.h"
#include "engine/store/store.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vek::engine
{
// No survey holds a position this far from the origin in any unit a chart is drawn in; the triangulation,
// whose tests multiply four coordinate differences, cannot place one beyond some 1e75 at all.
constexpr double farthest_coordinate = 1e10;
// Nor does a survey hold a point this many times the spread of its other points away from them: such a
// point is a mistaken coordinate, whose triangles would reach over the whole chart.
constexpr double farthest_from_the_others = 1e9;

// Link settings in the order the engine reads and writes them: the link angle (radians) and distance,
// a free double, ten ints and four texts. An angle or a distance of 0 limits nothing.
struct link_settings
{
    std::array<double, 3> reals{};
    std::array<int32_t, 10> ints{};
    std::array<std::string, 4> texts;
};

// Contour settings: the interval, a free double and the reference level, thirteen ints and three texts.
struct contour_settings
{
    std::array<double, 3> reals{1.0, 0.0, 0.0};
    std::array<int32_t, 13> ints{};
    std::array<std::string, 3> texts;
};

// The triangles hold point numbers: a point moved after the link moves the surface with it, and a triangle
// with a deleted corner no longer counts, also once the store gives its number to another point.
struct dtm
{
    int32_t start = 0; // a point number of the DTM, by which callers address it
    int32_t points = 0;
    // Points of the layer at a position no survey holds, by itself or beside the others, which the link
    // leaves out.
    int32_t left_out = 0;
    huge_vector<std::array<int32_t, 3>> triangles;
    dtm_adjacency adjacency;
    // The serial of each linked point, in the order of adjacency.numbers().
    std::vector<uint32_t> serials;
    // The store's point losses at the link: while they stay, every point the DTM was linked with is there.
    uint64_t losses = 0;
    // The link limits it was made with, and the digest of what it was made of (link_inputs): a link of the
    // same points with the same limits makes the same triangles, so it keeps these, and a project saves
    // them only while they are still the link of its points.
    double angle = 0.0;
    double distance = 0.0;
    uint64_t made_of = 0;
    // The store's point changes when made_of was last found to hold: while they stay, it still holds, and
    // a link asked for again reads no point.
    uint64_t inputs_seen = 0;
};

// The digest of what a link of the layer takes and gives the same triangles for: the number and position of
// each point it reads, in record order (the first of two points at one position is linked), and the
// two link limits. Heights are not in it: they change no triangle.
uint64_t link_inputs(const store& data, int32_t layer, const link_settings& settings);

// Whether a link of the layer with these settings would make the DTM again: the layer's points and the limits
// are those it was linked from, and none of the points it was linked with has left the store since.
bool link_unchanged(const store& data, int32_t layer, const dtm& surface, const link_settings& settings);

// The DTM of the points numbers[v] linked into the triangles given by their points v, as the store holds
// those points now, which every point number must name: a link and a DTM read back from a project are put
// together here alike. Leaves start, left_out and the link's limits and digest to the caller.
dtm dtm_of_triangles(const store& data, std::vector<int32_t> numbers,
                     huge_vector<std::array<uint32_t, 3>> triangles);

// The point adjacency.numbers()[i] of the DTM as the store holds it; nothing once that point is gone,
// whatever point its number names now.
const record* linked_point(const store& data, const dtm& surface, std::size_t i);
// The same by number; nothing for a number the DTM does not hold.
const record* linked_number(const store& data, const dtm& surface, int32_t number);

struct dtm_height
{
    double z = no_value;
    std::array<int32_t, 3> corners{};
    int32_t triangle = 0; // from 1
};

// Triangulates the live points of the layer that have a height, leaving out points farther from the origin
// or from the other points than any survey lies, and triangles with a side longer than the link distance or
// an angle above the link angle (the slivers along the hull). Throws a failure when no triangle remains.
dtm link_layer(const store& data, int32_t layer, const link_settings& settings);

// The height at a position, linear within the triangle that holds it; nothing outside the DTM.
std::optional<dtm_height> height_at(const store& data, const dtm& surface, double x, double y);
// The height at a position within the DTM's triangle i (from 0), with the tolerance height_at gives a
// position on a side; nothing when the position is outside it or the triangle has lost a corner.
std::optional<dtm_height> triangle_height(const store& data, const dtm& surface, std::size_t i, double x,
                                          double y);

// A triangle's corner as the store holds it.
struct dtm_corner
{
    double x = 0.0, y = 0.0, z = 0.0;
};
// The height at a position within a triangle, as triangle_height gives it.
std::optional<double> corner_height(const std::array<dtm_corner, 3>& c, double x, double y);
// A triangle widened by the tolerance corner_height gives its sides: every position with coordinates no
// larger than the size it was made for that corner_height accepts lies within margin of it.
struct corner_region
{
    std::array<std::array<double, 2>, 3> corners{};
    double margin = 0.0;
};
// The region of every position with coordinates no larger than size that corner_height accepts in the
// triangle; nothing for a triangle that accepts none.
std::optional<corner_region> corner_reach_region(const std::array<dtm_corner, 3>& c, double size);
// West, south, east and north bounds of that region with its margin.
std::optional<std::array<double, 4>> corner_reach(const std::array<dtm_corner, 3>& c, double size);

// Sides of the DTM that belong to one triangle only.
int32_t boundary_sides(const dtm& surface);

class dtm_index;
// The surface of the DTM along the section from (x1, y1) to (x2, y2), read through its index: every
// stretch within the DTM as the distance from the section's start and the height, at the ends and wherever
// the section crosses a triangle side or meets a corner. Between two such places the height is that of the
// triangle height_at takes there; where moved points fold the DTM over itself, the triangles on either side
// of a place and the one height_at takes at it may give it up to three heights, one vertex each, the one
// height_at gives among them.
std::vector<std::vector<vertex_xy>> profile(const dtm& surface, const dtm_index& index, double x1, double y1,
                                            double x2, double y2);

struct contour_line
{
    double level = 0.0;
    bool closed = false;
    std::vector<vertex_xy> vertices; // a closed line ends on its first vertex again
};

// The contours at every multiple of the interval from the reference level within the DTM's heights. A
// corner counts as above a level only when it is higher, so a contour through a corner runs through it.
// Refused with TM_ERR_LIMIT: more levels within the heights than a drawing holds, or levels so many
// intervals from 0 that the heights cannot tell one from the next.
std::vector<contour_line> contours(const dtm_index& index, double interval, double reference);
} // namespace Vek::engine
