// Grids of cells over a DTM's triangles, finer where the triangles crowd, so that a height or a section
// reads the few triangles near it wherever the points lie; kept in step with the points that move after it
// is built.
#pragma once

#include "engine/dtm/dtm.h"
#include "engine/dtm/examined_count.h"
#include "platform/memory/huge_pages.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace Vek::engine
{
// Each cell lists, in ascending order, every triangle whose region of accepted positions (the triangle
// with the tolerance of height_at around it) meets the cell, so that a height read here is the one
// height_at finds, in the same triangle; a cell that would list many around points of its own holds a grid
// of its own instead, so a survey with one point far from the others still reads a few triangles a height.
// The triangles around a point that moved after they were placed are read with every query instead, until
// so many moved that the grids are made again.
class dtm_index
{
public:
    dtm_index(const store& data, const dtm& surface);

    // Catches up with the points moved, added and deleted since the last call or the build, reading only
    // those the store names as changed while it knows them; does nothing while the store's point changes
    // are the ones already seen.
    void follow();

    std::optional<dtm_height> height_at(double x, double y) const;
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
    // The triangles the last build listed and the entries it moved as its lists grew: what the build
    // cost, which grows with the triangles only.
    std::size_t built() const { return m_built; }

private:
    // Cells of step by step from (x0, y0); a position beyond the grid is in the cell at its edge.
    struct grid
    {
        double x0 = 0.0, y0 = 0.0, step = 1.0;
        uint32_t columns = 1, rows = 1;
        std::size_t first = 0; // its cells are m_cells[first ..]
        uint32_t column(double x) const;
        uint32_t row(double y) const;
    };
    // A cell with this bit holds the grid numbered by the others; else it is the place in m_lists of its
    // count of triangles, followed by them.
    static constexpr uint32_t kFiner = uint32_t{1} << 31;

    void build();
    // A grid of square cells over the bounds for that many triangles, its cells to follow the others.
    grid grid_over(const std::array<double, 4>& bounds, std::size_t triangles) const;
    // Makes grid g's cells from the triangles that meet it, ascending, and the grids of its crowded cells;
    // points are the DTM's points v within it.
    void fill(std::size_t g, const huge_vector<uint32_t>& triangles, const huge_vector<uint32_t>& points,
              int depth);
    // Calls visit(cell) for each cell of grid g that the region meets.
    template <class Visit> void cover(const grid& g, const corner_region& region, Visit visit) const;
    void along(const grid& g, double x1, double y1, double x2, double y2, std::vector<int32_t>& found) const;
    void move(std::size_t triangle);
    std::optional<dtm_height> height_in(std::size_t t, double x, double y) const;
    bool reached(double x, double y) const;

    const store& m_data;
    const dtm& m_surface;
    uint64_t m_seen = 0; // the store's point changes the points and the grids stand for
    // Each of the DTM's points v as the store holds it, by which follow() sees what moved; NaN for a number
    // no point has.
    huge_vector<dtm_corner> m_points;
    std::vector<int32_t> m_moved; // triangles read with every query
    std::vector<bool> m_is_moved;
    double m_size = 0.0;             // the largest coordinate the grids were made for
    std::array<double, 4> m_reach{}; // west, south, east, north of every triangle's reach
    std::vector<grid> m_grids;       // the first over all the triangles
    huge_vector<uint32_t> m_cells;
    huge_vector<uint32_t> m_lists;
    std::size_t m_built = 0;
    examined_count m_examined;
};
} // namespace Vek::engine
