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

    std::size_t triangles() const { return m_surface.triangles.size(); }
    // Triangle t's corners as last read from the store; nothing when one of them has no point now.
    std::optional<std::array<dtm_corner, 3>> corners(std::size_t t) const;
    // The point numbers of triangle t's corners, in the order of corners(t).
    std::array<int32_t, 3> numbers(std::size_t t) const;

private:
    // A triangle listed in a bucket: its reach within the bucket in 256ths of the bucket's side (west,
    // south, east, north, widened to whole units), and its corners as places in the bucket's corners.
    struct entry
    {
        int32_t triangle = 0;
        std::array<uint16_t, 3> corners{};
        std::array<uint8_t, 4> reach{};
        uint16_t spare = 0;
    };
    // A corner of the bucket's triangles as the store holds it; NaN once its point moved or went.
    struct corner_copy
    {
        dtm_corner at;
        int32_t number = 0;
        uint32_t point = 0; // v
    };
    // A bucket's triangles, ascending, and their corners in one kilobyte of one page, so that a height waits
    // for memory once. The few buckets with more list their triangles alone in m_more from more - 1 on, and
    // read the corners from m_points.
    struct alignas(1024) bucket
    {
        static constexpr std::size_t held = 1008;
        uint32_t count = 0;
        uint32_t points = 0;
        uint32_t more = 0;
        uint32_t spare = 0;
        std::array<std::byte, held> content{};
    };
    static_assert(sizeof(entry) == 16 && sizeof(corner_copy) == 32 && sizeof(bucket) == 1024);

    void build();
    void move(std::size_t triangle);
    // Writes the point's value into each copy of point v in the buckets of its triangles that are where
    // they were placed.
    void copy_out(uint32_t v, const dtm_corner& at);
    std::optional<dtm_height> height_in(std::size_t t, double x, double y) const;
    std::size_t column(double x) const;
    std::size_t row(double y) const;
    bool reached(double x, double y) const;
    // The position in 256ths of the side of the bucket in that column or row, from its west or south side.
    double across(double x, std::size_t column) const;
    double up(double y, std::size_t row) const;
    const std::byte* content(const bucket& b) const;
    // The place of corner copy k in a bucket's content of that many entries.
    static std::size_t corner_at(std::size_t entries, std::size_t k);
    entry entry_of(const bucket& b, std::size_t i) const;

    const store& m_data;
    const dtm& m_surface;
    uint64_t m_seen = 0; // the store's point changes the points and the buckets stand for
    // Each of the DTM's points v as the store holds it, by which follow() sees what moved; NaN for a number
    // no point has.
    struct point
    {
        dtm_corner at;
        int32_t number = 0;
    };
    std::vector<point> m_points;
    std::vector<int32_t> m_moved; // triangles read with every query
    std::vector<bool> m_is_moved;
    double m_size = 0.0;             // the largest coordinate the buckets were made for
    std::array<double, 4> m_reach{}; // west, south, east, north of every triangle's reach
    double m_x0 = 0.0, m_y0 = 0.0, m_x1 = 0.0, m_y1 = 0.0; // the grid
    double m_step = 1.0;
    std::size_t m_columns = 0, m_rows = 0;
    huge_vector<bucket> m_buckets;
    huge_vector<std::byte> m_more;
};
} // namespace Vek::engine
