// A grid of buckets over a DTM's triangles, so that many heights read at one time each test a few triangles.
#pragma once

#include "engine/dtm/dtm.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace Vek::engine
{
// Built from the points as they lie now; a point moved afterwards needs a new index, so an index lives no
// longer than the call that reads through it. Each bucket lists, in ascending order, every triangle whose
// region of accepted positions (the triangle with the tolerance of height_at around it) meets the bucket,
// so that a height read here is the one height_at finds, in the same triangle.
class dtm_index
{
public:
    dtm_index(const store& data, const dtm& surface);

    std::optional<dtm_height> height_at(double x, double y) const;

private:
    bool covers(double x, double y) const;
    std::size_t bucket(double x, double y) const;

    const store& m_data;
    const dtm& m_surface;
    double m_size = 0.0; // the largest coordinate the buckets were made for
    double m_x0 = 0.0, m_y0 = 0.0, m_x1 = 0.0, m_y1 = 0.0;
    double m_step = 1.0;
    std::size_t m_columns = 0, m_rows = 0;
    std::vector<std::size_t> m_first; // bucket b's triangles are m_triangles[m_first[b] .. m_first[b + 1])
    std::vector<int32_t> m_triangles; // indices into the DTM's triangles
};
} // namespace Vek::engine
