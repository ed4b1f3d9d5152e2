// The bucket index over a DTM's triangles against the walk over all of them: the same height, in the same
// triangle, for random positions and for positions on sides and corners, at small and at map coordinates.
#include "engine/dtm/dtm_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Vek::engine::dtm;
using Vek::engine::dtm_height;
using Vek::engine::dtm_index;
using Vek::engine::link_settings;
using Vek::engine::object_limits;
using Vek::engine::record;
using Vek::engine::record_type;
using Vek::engine::store;

struct IndexCase
{
    const char* label;
    double x0, y0, size;
    int points;
    bool moved; // some points moved and some deleted after the link
};

void ExpectSameHeight(const std::optional<dtm_height>& walked, const std::optional<dtm_height>& indexed,
                      const std::string& where)
{
    ASSERT_EQ(walked.has_value(), indexed.has_value()) << where;
    if (!walked)
        return;
    EXPECT_EQ(walked->triangle, indexed->triangle) << where;
    EXPECT_EQ(walked->corners, indexed->corners) << where;
    EXPECT_EQ(walked->z, indexed->z) << where;
}

TEST(DtmIndex, HeightsAreTheWalksHeightsInTheSameTriangle)
{
    const IndexCase cases[] = {
        {"small coordinates", 0.0, 0.0, 100.0, 250, false},
        {"map coordinates", 500000.0, 6500000.0, 2000.0, 250, false},
        {"map coordinates, points moved and deleted after the link", 500000.0, 6500000.0, 2000.0, 250, true},
        {"a few points far apart", -3.0e6, 1.0e6, 1.0e5, 12, false},
    };
    for (const IndexCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        std::mt19937_64 random(112);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        store data;
        std::vector<int32_t> handles;
        for (int i = 0; i < c.points; ++i)
        {
            record r;
            r.type = record_type::point;
            r.x = c.x0 + c.size * unit(random);
            r.y = c.y0 + c.size * unit(random);
            r.z = -20.0 + 5.0 * unit(random);
            handles.push_back(data.add(r, object_limits{}));
        }
        const dtm surface = Vek::engine::link_layer(data, 0, link_settings{});
        if (c.moved)
            for (std::size_t i = 0; i < handles.size(); i += 17)
            {
                if (i % 2)
                    data.remove(handles[i]);
                else
                    data.live(handles[i]).x += 0.1 * c.size * unit(random);
            }
        const dtm_index index(data, surface);

        std::vector<std::pair<double, double>> queries;
        // Random positions over the DTM and around it.
        for (int i = 0; i < 2000; ++i)
            queries.emplace_back(c.x0 + c.size * (1.2 * unit(random) - 0.1),
                                 c.y0 + c.size * (1.2 * unit(random) - 0.1));
        // Corners, points along the sides (midpoints where a profile crosses) and just beyond the corners.
        for (const auto& t : surface.triangles)
            for (std::size_t k = 0; k < 3; ++k)
            {
                const int32_t a = data.point_record(t[k]), b = data.point_record(t[(k + 1) % 3]);
                if (a == 0 || b == 0)
                    continue;
                const record& p = data.live(a);
                const record& q = data.live(b);
                for (const double f : {0.0, 0.5, 1.0 / 3.0, 1.0 + 1e-12, -1e-9})
                    queries.emplace_back(p.x + f * (q.x - p.x), p.y + f * (q.y - p.y));
            }
        for (const auto& [x, y] : queries)
            ExpectSameHeight(Vek::engine::height_at(data, surface, x, y), index.height_at(x, y),
                             std::to_string(x) + " " + std::to_string(y));
    }
}

// Positions a hair outside a triangle, which height_at still gives the triangle, are where an index built
// on the triangles' own bounds would miss it: each lies within the bounds the buckets are made from.
TEST(DtmIndex, EveryPositionATriangleAcceptsLiesWithinItsReach)
{
    std::mt19937_64 random(4);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (const double origin : {0.0, 6500000.0})
    {
        SCOPED_TRACE(origin);
        store data;
        for (int i = 0; i < 60; ++i)
        {
            record r;
            r.type = record_type::point;
            r.x = origin + 1000.0 * unit(random);
            r.y = origin + 1000.0 * unit(random);
            data.add(r, object_limits{});
        }
        const dtm surface = Vek::engine::link_layer(data, 0, link_settings{});
        const double size = 2.0 * (origin + 1000.0);
        int accepted_outside = 0;
        for (std::size_t i = 0; i < surface.triangles.size(); ++i)
        {
            const auto reach = Vek::engine::triangle_reach(data, surface, i, size);
            ASSERT_TRUE(reach.has_value());
            const auto& t = surface.triangles[i];
            for (std::size_t k = 0; k < 3; ++k)
            {
                const record& p = data.live(data.point_record(t[k]));
                const record& q = data.live(data.point_record(t[(k + 1) % 3]));
                for (const double beyond : {1e-14, 1e-12, 1e-11, 1e-10, 1e-9})
                    for (const auto& [x, y] :
                         {std::pair{q.x + beyond * (q.x - p.x), q.y + beyond * (q.y - p.y)},
                          std::pair{p.x - beyond * (q.x - p.x), p.y - beyond * (q.y - p.y)}})
                    {
                        if (!Vek::engine::triangle_height(data, surface, i, x, y))
                            continue;
                        accepted_outside += x < std::min(p.x, q.x) || x > std::max(p.x, q.x) ||
                                            y < std::min(p.y, q.y) || y > std::max(p.y, q.y);
                        EXPECT_TRUE(x >= (*reach)[0] && y >= (*reach)[1] && x <= (*reach)[2] &&
                                    y <= (*reach)[3])
                            << "triangle " << i << " at " << x << " " << y;
                    }
            }
        }
        // The table reaches the tolerance it is there for.
        EXPECT_GT(accepted_outside, 0);
    }
}
} // namespace
