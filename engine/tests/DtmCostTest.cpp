// What a height and a point's links examine of a DTM, as the engine counts it: as much at 300 thousand
// soundings as at 10 thousand, also with one sounding typed in degrees among the map coordinates, for a
// height asked right after a point was read or edited, and for heights after a cleaning pass moved
// thousands of points, which leaves the index to follow them where they moved rather than build it again.
#include "engine/api/context.h"
#include "engine/api/tm.h"
#include "engine/tests/EngineTestSupport.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace
{
using Vek::TestSupport::TempFolder;

struct Cost
{
    double height = 0.0;      // triangles and points examined a height
    double links = 0.0;       // links and slots examined for a point's links, asked one by one
    double after_read = 0.0;  // examined by a height asked right after a point's position was read
    double after_edit = 0.0;  // examined by a height asked right after a point was moved a little
    double after_moves = 0.0; // examined by a height after a cleaning pass moved many points
    double per_move = 0.0;    // examined to follow one of those moves
    bool built_again = false; // whether the index was made again for them
};

// Soundings at map coordinates, ten thousand to the hectare, and the blunder beside them when asked.
Cost Measure(int count, bool blunder)
{
    TempFolder folder;
    EngineTest::Context context;
    int lock = 0;
    EXPECT_EQ(TM_SetMaxObjects(context, 0, 9999999, 9999999, 500), TM_OK);
    EXPECT_EQ(TM_NewProject(context, (folder / "cost.pro").c_str(), &lock), TM_OK);
    const double side = 100.0 * std::sqrt(count / 1e4);
    std::mt19937_64 random(count);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> x, y, z;
    for (int i = 0; i < count; ++i)
    {
        x.push_back(500000.0 + side * unit(random));
        y.push_back(6500000.0 + side * unit(random));
        z.push_back(-20.0 + unit(random));
    }
    int written = 0;
    EXPECT_EQ(TM_PutPtArray(context, x.data(), y.data(), z.data(), nullptr, count, 0, 0, 0, 0, 0, 1, 0,
                            nullptr, &written, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              TM_OK);
    if (blunder)
    {
        EXPECT_EQ(TM_NewPtRec(context, 4.5, 52.0, -20.0, 0, 0, 0, nullptr, nullptr), TM_OK);
    }
    int start = 0;
    EXPECT_EQ(TM_DtmLink(context, 0, &start), TM_OK);

    const auto examined = [&](bool links)
    {
        uint64_t found = 0;
        Vek::engine::with_project(
            context, [&](Vek::engine::context& c)
            { found = links ? c.dtms.at(0).adjacency.examined() : c.indexes.at(0)->examined(); });
        return static_cast<double>(found);
    };
    const auto built = [&]
    {
        std::size_t found = 0;
        Vek::engine::with_project(context,
                                  [&](Vek::engine::context& c) { found = c.indexes.at(0)->built(); });
        return found;
    };
    const auto height = [&]
    {
        int found = 0;
        double at = 0.0;
        EXPECT_EQ(TM_GetDtmElevation(context, start, 500000.0 + side * (0.02 + 0.96 * unit(random)),
                                     6500000.0 + side * (0.02 + 0.96 * unit(random)), nullptr, nullptr,
                                     nullptr, nullptr, &found, &at),
                  TM_OK);
        EXPECT_EQ(found, 1);
    };
    Cost cost;
    constexpr int kQueries = 500;
    double before = examined(false);
    for (int i = 0; i < kQueries; ++i)
        height();
    cost.height = (examined(false) - before) / kQueries;

    before = examined(true);
    for (int i = 0; i < kQueries; ++i)
    {
        const int point = 1 + static_cast<int>(unit(random) * count);
        int links = 0, linked = 0;
        EXPECT_EQ(TM_NumLinksAtPnt(context, point, &links), TM_OK);
        for (int k = 1; k <= links; ++k)
            EXPECT_EQ(TM_LinkPnt(context, point, k, &linked), TM_OK);
    }
    cost.links = (examined(true) - before) / kQueries;

    constexpr int kReads = 20;
    before = examined(false);
    for (int i = 0; i < kReads; ++i)
    {
        double px = 0.0, py = 0.0, pz = 0.0;
        EXPECT_EQ(TM_GetPtXyz(context, 1 + static_cast<int>(unit(random) * count), &px, &py, &pz), TM_OK);
        height();
    }
    cost.after_read = (examined(false) - before) / kReads;

    constexpr int kEdits = 20;
    before = examined(false);
    for (int i = 0; i < kEdits; ++i)
    {
        const int point = 1 + static_cast<int>(unit(random) * count);
        double px = 0.0, py = 0.0, pz = 0.0;
        EXPECT_EQ(TM_GetPtXyz(context, point, &px, &py, &pz), TM_OK);
        EXPECT_EQ(TM_PutPtXyz(context, point, px + 0.01, py, pz + 0.5), TM_OK);
        height();
    }
    cost.after_edit = (examined(false) - before) / kEdits;

    // A cleaning pass of points nudged a few centimetres, some more than once, then heights: after a
    // hundred moves, and after thousands. The first height follows the moves.
    const std::size_t built_before = built();
    const auto clean = [&](int moves)
    {
        double start = examined(false);
        for (int i = 0; i < moves; ++i)
        {
            const int point = 1 + static_cast<int>(unit(random) * count);
            double px = 0.0, py = 0.0, pz = 0.0;
            EXPECT_EQ(TM_GetPtXyz(context, point, &px, &py, &pz), TM_OK);
            EXPECT_EQ(TM_PutPtXyz(context, point, px + 0.05 * (unit(random) - 0.5),
                                  py + 0.05 * (unit(random) - 0.5), pz),
                      TM_OK);
        }
        height();
        cost.per_move = std::max(cost.per_move, (examined(false) - start) / moves);
        start = examined(false);
        for (int i = 0; i < kQueries; ++i)
            height();
        cost.after_moves = std::max(cost.after_moves, (examined(false) - start) / kQueries);
    };
    clean(100);
    clean(3000);
    cost.built_again = built() != built_before;
    EXPECT_EQ(TM_CloseProject(context), TM_OK);
    return cost;
}

TEST(DtmCost, AHeightAndAPointsLinksExamineAsMuchAtAnySizeAndBesideABlunder)
{
    const Cost small = Measure(10000, false);
    ASSERT_GT(small.height, 0.0);
    ASSERT_GT(small.links, 0.0);
    for (const int count : {10000, 300000})
        for (const bool blunder : {false, true})
        {
            SCOPED_TRACE(std::to_string(count) + (blunder ? " points and a blunder" : " points"));
            const Cost cost = count == 10000 && !blunder ? small : Measure(count, blunder);
            EXPECT_LE(cost.height, 2.0 * small.height);
            EXPECT_LE(cost.links, 2.0 * small.links);
            EXPECT_LE(cost.after_read, 2.0 * small.height);
            EXPECT_LE(cost.after_edit, 2.0 * small.after_edit);
            EXPECT_LE(cost.after_moves, 2.0 * small.height);
            EXPECT_LE(cost.per_move, 2.0 * small.per_move);
            EXPECT_FALSE(cost.built_again);
        }
}
} // namespace
