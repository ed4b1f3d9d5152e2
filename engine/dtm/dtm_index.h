// Grids of cells over a DTM's triangles, finer where the triangles crowd and shaped like the triangles, so
// that a height or a section reads the few triangles near it wherever the points lie, in memory that grows
// with the triangles whatever the survey's shape; kept in step with the points that move after it is built.
#pragma once

#include "engine/dtm/dtm.h"
#include "engine/dtm/examined_count.h"
#include "platform/memory/huge_pages.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace Vek::engine
{
// Each cell lists, in ascending order, every triangle whose region of accepted positions (the triangle
// with the tolerance of height_at around it) meets the cell, so that a height read here is the one
// height_at finds, in the same triangle; a cell that would list many around points of its own holds a grid
// of its own instead, so a survey with one point far from the others still reads a few triangles a height.
// The triangles around a point that moves leave the cells they were listed in and join those they meet
// now, so a height after any number of moves reads as few triangles as on the fresh index.
class dtm_index
{
public:
    dtm_index(const store& data, const dtm& surface);

    // Catches up with the points moved, added and deleted since the last call or the build, reading only
    // those the store names as changed while it knows them; does nothing while the store's point changes
    // are the ones already seen.
    void follow();

    std::optional<dtm_height> height_at(double x, double y) const;
    // Whether a point of the DTM may stand elsewhere than at the build, as follow() has seen: only then
    // may its triangles overlap, so that a position lies in more than one.
    bool moved() const { return m_moved; }
    // Every triangle that the section from (x1, y1) to (x2, y2) may cross or touch, each once, ascending.
    std::vector<int32_t> triangles_along(double x1, double y1, double x2, double y2) const;

    std::size_t triangles() const { return m_surface.triangles.size(); }
    // Triangle t's corners as last read from the store; nothing when one of them has no point now.
    std::optional<std::array<dtm_corner, 3>> corners(std::size_t t) const;
    // The point numbers of triangle t's corners, in the order of corners(t).
    std::array<int32_t, 3> numbers(std::size_t t) const;

    // The triangles the heights have tested and the points follow() compared with the store since the
    // build: what a query costs, which stays the same however many points lie elsewhere.
    uint64_t examined() const { return m_examined.value(); }
    // The triangles the build listed and the entries it moved as its lists grew: what the build cost,
    // which grows with the triangles only. Moves add nothing: they never make the grids again.
    std::size_t built() const { return m_built; }

private:
    // Cells of width by height from (x0, y0), in the frame of the grids; a position beyond the grid is in
    // the cell at its edge.
    struct grid
    {
        double x0 = 0.0, y0 = 0.0, width = 1.0, height = 1.0;
        uint32_t columns = 1, rows = 1;
        std::size_t first = 0; // its cells are m_cells[first ..]
        uint32_t column(double x) const;
        uint32_t row(double y) const;
    };
    // The grids' axes: turned so that the first runs along the triangles' long sides, from an origin at
    // the DTM. A multibeam swath's triangles are slivers across its lines: cells as long and as narrow
    // as they are list each in a few cells, where square ones would list it in tens.
    struct frame
    {
        double x0 = 0.0, y0 = 0.0, cos = 1.0, sin = 0.0;
        std::array<double, 2> of(double x, double y) const;
    };
    // A cell with this bit holds the grid numbered by the others; else it is the place in m_lists of its
    // count of triangles, followed by them and by a slot of kFree for each triangle that has left it.
    static constexpr uint32_t kFiner = uint32_t{1} << 31;
    static constexpr uint32_t kFree = ~uint32_t{0};

    void build();
    // A grid over the bounds (in the frame) for that many triangles, of cells shaped as m_aspect says, its
    // cells to follow the others.
    grid grid_over(const std::array<double, 4>& bounds, std::size_t triangles) const;
    // Sets m_frame and m_aspect from the triangles.
    void shape(const huge_vector<uint32_t>& triangles);
    // Triangle t's region of accepted positions in the frame; nothing for one that accepts none.
    std::optional<corner_region> region_of(uint32_t t) const;
    // Makes grid g's cells from the triangles that meet it, ascending, and the grids of its crowded cells;
    // points are the DTM's points v within it.
    void fill(std::size_t g, const huge_vector<uint32_t>& triangles, const huge_vector<uint32_t>& points,
              int depth);
    // Calls visit(cell) for each cell of grid g that the region meets.
    template <class Visit> void cover(const grid& g, const corner_region& region, Visit visit) const;
    // Calls visit(k) for each cell m_cells[k] holding a list that the region meets, in the finest grids.
    template <class Visit> void listing(const grid& g, const corner_region& region, Visit visit) const;
    // Adds the triangles listed where the section meets grid g within the box (west, south, east, north) that
    // the grid answers for.
    void along(const grid& g, const std::array<double, 4>& box, double x1, double y1, double x2, double y2,
               std::vector<int32_t>& found) const;
    // Where triangle t is listed for its corners as m_points holds them: taken out, and put in.
    void unlist(uint32_t t);
    void list(uint32_t t);
    std::optional<dtm_height> height_in(std::size_t t, double x, double y) const;
    // Sets found to the first of the listed triangles (ascending) that accepts the position, when it comes
    // before the triangle found holds already.
    void first_holding(const uint32_t* listed, std::size_t count, double x, double y,
                       std::optional<dtm_height>& found, uint64_t& tested) const;
    bool reached(double x, double y) const;

    const store& m_data;
    const dtm& m_surface;
    uint64_t m_seen = 0; // the store's point changes the points and the grids stand for
    bool m_moved = false;
    // Each of the DTM's points v as the store holds it, by which follow() sees what moved; NaN for a number
    // no point has.
    huge_vector<dtm_corner> m_points;
    // Triangles moved beyond the positions the grids were made for, read with every query.
    std::vector<int32_t> m_far;
    // Triangles that joined the cell m_cells[k] with no free slot in its list, ascending, by k.
    std::unordered_map<std::size_t, std::vector<uint32_t>> m_joined;
    double m_size = 0.0; // the largest coordinate the grids were made for
    frame m_frame;
    double m_aspect = 1.0;           // a cell's width over its height
    std::array<double, 4> m_reach{}; // west, south, east, north of every triangle's reach, in the frame
    std::vector<grid> m_grids;       // the first over all the triangles
    huge_vector<uint32_t> m_cells;
    huge_vector<uint32_t> m_lists;
    std::size_t m_built = 0;
    examined_count m_examined;
};
} // namespace Vek::engine
