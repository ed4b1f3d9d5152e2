// A DTM's links and edge read from the adjacency built with it, against a walk over all its triangles:
// with triangles left out by the link limits, points in no triangle, and numbers far apart.
#include "engine/dtm/dtm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <span>
#include <utility>
#include <vector>

namespace
{
using Vek::engine::dtm;
using Vek::engine::link_settings;
using Vek::engine::object_limits;
using Vek::engine::record;
using Vek::engine::record_type;
using Vek::engine::store;

TEST(DtmAdjacency, LinksAndEdgeAreThoseOfAWalkOverEveryTriangle)
{
    struct AdjacencyCase
    {
        const char* label;
        int points;
        double distance;    // link distance; 0 limits nothing
        int32_t far_number; // every seventh point gets a number from here on; 0 numbers them in order
        bool fan;           // the first point in the middle of the others on a circle, linked to them all
    };
    const AdjacencyCase cases[] = {
        {"every triangle", 300, 0.0, 0, false},
        {"long sides left out, leaving holes and lone points", 300, 45.0, 0, false},
        {"numbers far apart and out of order", 300, 0.0, 2000000000, false},
        {"three points", 3, 0.0, 0, false},
        {"a point linked to more points than a cache line holds", 40, 0.0, 0, true},
        {"the same, numbers far apart", 40, 0.0, 2000000000, true},
    };
    for (const AdjacencyCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        std::mt19937_64 random(21);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        store data;
        for (int i = 0; i < c.points; ++i)
        {
            record r;
            r.type = record_type::point;
            r.x = 500000.0 + 400.0 * unit(random);
            r.y = 6500000.0 + 400.0 * unit(random);
            if (c.fan)
            {
                const double angle = 2.0 * std::acos(-1.0) * (i + 0.3 * unit(random)) / c.points;
                r.x = 500200.0 + (i == 0 ? 0.0 : 200.0 * std::cos(angle));
                r.y = 6500200.0 + (i == 0 ? 0.0 : 200.0 * std::sin(angle));
            }
            r.z = -20.0;
            if (c.far_number != 0 && i % 7 == 0)
                r.point_number = c.far_number - i;
            data.add(r, object_limits{});
        }
        link_settings settings;
        settings.reals[1] = c.distance;
        const dtm surface = Vek::engine::link_layer(data, 0, settings);

        std::map<int32_t, std::set<int32_t>> linked;
        std::map<std::pair<int32_t, int32_t>, int> uses;
        for (const auto& t : surface.triangles)
            for (std::size_t k = 0; k < 3; ++k)
            {
                linked[t[k]].insert(t[(k + 1) % 3]);
                linked[t[k]].insert(t[(k + 2) % 3]);
                ++uses[std::minmax(t[k], t[(k + 1) % 3])];
            }
        EXPECT_EQ(Vek::engine::boundary_sides(surface),
                  std::count_if(uses.begin(), uses.end(), [](const auto& u) { return u.second == 1; }));
        std::size_t alone = 0;
        for (const int32_t number : surface.adjacency.numbers())
        {
            const std::set<int32_t>& expected = linked[number];
            alone += expected.empty();
            const auto place = surface.adjacency.place_of(number);
            ASSERT_TRUE(place.has_value()) << "point " << number;
            EXPECT_EQ(surface.adjacency.numbers()[*place], number);
            const std::span<const int32_t> links = surface.adjacency.links_at(number);
            EXPECT_EQ(std::vector<int32_t>(links.begin(), links.end()),
                      std::vector<int32_t>(expected.begin(), expected.end()))
                << "point " << number;
        }
        EXPECT_EQ(surface.adjacency.numbers().size(), static_cast<std::size_t>(surface.points));
        if (c.distance > 0.0)
        {
            EXPECT_GT(alone, 0u);
        }
        // Also the numbers just beside the DTM's, which a table of places by number reaches to.
        const std::vector<int32_t>& held = surface.adjacency.numbers();
        for (const int32_t nowhere :
             {0, -1, std::numeric_limits<int32_t>::max(), 1000000, held.front() - 1, held.back() + 1})
        {
            EXPECT_TRUE(surface.adjacency.links_at(nowhere).empty()) << nowhere;
            EXPECT_FALSE(surface.adjacency.place_of(nowhere).has_value()) << nowhere;
        }
    }
}
} // namespace
