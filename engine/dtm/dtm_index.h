// A grid of buckets over a DTM's triangles, so that a height or a section reads a few triangles, kept in
// step with the points that move after it is built.
#pragma once

#include "engine/dtm/dtm.h"
#include "engine/dtm/huge_pages.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Vek::engine
{
// Each bucket lists, in ascending order, every triangle whose region of accepted positions (the triangle
// with the tolerance of height_at around it) meets the bucket, so that a height read here is the one
// height_at finds, in the same triangle. The triangles around a point that moved after they were placed
// are read with every query instead, until so many moved that the buckets are made again.
class dtm_index
{
public:
    dtm_index(const store& data, const dtm& surface);

    // Catches up with the points moved, added and deleted since the last call or the build; does nothing
    // while the store's point changes are the ones already seen.
    void follow();

    std::optional<dtm_height> height_at(double x, double y) const;
    // Every triangle that the section from (x1, y1) to (x2, y2) may cross or touch, each once, ascending.
    std::vector<int32_t> triangles_along(double x1, double y1, double x2, double y2) const;

    std::size_t triangles() const { return m_triangles.size(); }
    // Triangle t's corners as last read from the store; nothing when one of them has no point now.
    std::optional<std::array<dtm_corner, 3>> corners(std::size_t t) const;
    // The point numbers of triangle t's corners, in the order of corners(t).
    const std::array<int32_t, 3>& numbers(std::size_t t) const { return m_triangles[t].numbers; }

private:
    void build();
    void move(std::size_t triangle);
    // Copies the point numbers()[i] of the DTM into the triangles it is a corner of; moved, when it is
    // elsewhere than where those triangles were placed in the buckets.
    void place_corners(std::size_t i, bool moved);
    std::optional<dtm_height> height_in(std::size_t t, double x, double y) const;
    std::size_t column(double x) const;
    std::size_t row(double y) const;
    bool reached(double x, double y) const;

    const store& m_data;
    const dtm& m_surface;
    uint64_t m_seen = 0; // the store's point changes the points, the triangles and the buckets stand for
    // Each of the DTM's points v as the store holds it, by which follow() sees what moved; NaN for a number
    // no point has.
    struct point
    {
        dtm_corner at;
        int32_t number = 0;
    };
    std::vector<point> m_points;
    // Each triangle's reach, corners and their numbers in two cache lines, so that a height waits for memory
    // once for the bucket and once for its triangles, not again for each corner's point, and tests in full
    // only the triangles whose reach holds the position. A corner with no point has NaN coordinates; a
    // triangle with a corner moved since the buckets were made reaches everywhere.
    struct alignas(64) placed
    {
        std::array<double, 4> reach{}; // west, south, east, north
        std::array<dtm_corner, 3> at;
        std::array<int32_t, 3> numbers{};
    };
    huge_vector<placed> m_triangles;
    std::vector<int32_t> m_moved; // triangles read with every query
    std::vector<bool> m_is_moved;
    double m_size = 0.0;             // the largest coordinate the buckets were made for
    std::array<double, 4> m_reach{}; // west, south, east, north of every triangle's reach
    double m_x0 = 0.0, m_y0 = 0.0, m_x1 = 0.0, m_y1 = 0.0; // the grid
    double m_step = 1.0;
    std::size_t m_columns = 0, m_rows = 0;
    // A bucket's triangles (indices into the DTM's) in one cache line with their count, so that a height
    // reads one place of the grid; the few buckets with more list them in m_more from more[0] on.
    struct alignas(64) bucket
    {
        static constexpr uint32_t held = 15;
        uint32_t count = 0;
        std::array<int32_t, held> triangles{};
    };
    std::span<const int32_t> listed(std::size_t b) const;
    huge_vector<bucket> m_buckets;
    std::vector<int32_t> m_more;
};
} // namespace Vek::engine
