/*
 * Checks how two longitude and latitude boxes intersect, above all at the antimeridian. Tables of
 * box pairs are run through AreaBox::Overlap, which yields one box or none, and
 * AreaBox::OverlapArea, which adds up all shared pieces. The expected values fix the conventions:
 * a box across the antimeridian may have its east beyond 180, and boxes that only touch share
 * nothing.
 */
#include "epsg/AreaBox.h"
#include <gtest/gtest.h>

#include <optional>

namespace
{
using Vek::geo2::AreaBox;

// Limits in the order an area of use takes them: west, east, south, north.
AreaBox BoxFromLimits(double west, double east, double south, double north)
{
    using Vek::unit::degrees;
    return AreaBox::Of(
        Vek::geo2::area_of_use_degrees(degrees(west), degrees(east), degrees(south), degrees(north)));
}

TEST(AreaBoxOverlap, AcrossTheAntimeridianAndBothHemispheres)
{
    struct Row
    {
        // Names the row in the failure message, as all rows run in one test.
        const char* what;
        AreaBox a;
        AreaBox b;
        // The expected boxes are written west, south, east, north, unlike the argument order of
        // BoxFromLimits. An empty optional means no overlap.
        std::optional<AreaBox> common;
    };
    // An east below the west marks a crossing: 170 to -170 is the 20 degrees from 170 to 190.
    const AreaBox across = BoxFromLimits(170, -170, -10, 10);
    // Where two separate pieces are shared, one box is expected. In the last row -175 to 177 meets
    // 170 to 190 in 170 to 177 and, moved by 360, in 185 to 190; the wider piece, 7 degrees
    // against 5, is the answer. Several pairs appear in both orders because the order must not
    // matter.
    const Row rows[] = {
        {"across, east below west, by a box west of 180", across, BoxFromLimits(160, 175, 0, 20),
         AreaBox{170, 0, 175, 10}},
        {"across, east below west, by a box east of -180", across, BoxFromLimits(-175, -160, -20, 0),
         AreaBox{-175, -10, -170, 0}},
        {"a box east of -180 by one across, east beyond 180", BoxFromLimits(-175, -160, -20, 0),
         BoxFromLimits(170, 190, -10, 10), AreaBox{-175, -10, -170, 0}},
        {"two boxes across", across, BoxFromLimits(175, 185, -5, 5), AreaBox{175, -5, 185, 5}},
        {"either side, meeting at the antimeridian", BoxFromLimits(170, 180, -10, 10),
         BoxFromLimits(-180, -170, -10, 10), std::nullopt},
        {"polar cap by a box inside it", BoxFromLimits(-180, 180, 60, 90), BoxFromLimits(10, 20, 80, 85),
         AreaBox{10, 80, 20, 85}},
        {"southern polar cap by a box reaching into it", BoxFromLimits(-180, 180, -90, -60),
         BoxFromLimits(-30, -20, -70, -50), AreaBox{-30, -70, -20, -60}},
        {"touching east and west edges", BoxFromLimits(0, 10, 0, 10), BoxFromLimits(10, 20, 0, 10),
         std::nullopt},
        {"touching north and south edges", BoxFromLimits(0, 10, 0, 10), BoxFromLimits(0, 10, 10, 20),
         std::nullopt},
        {"apart", BoxFromLimits(0, 10, 0, 10), BoxFromLimits(50, 60, 0, 10), std::nullopt},
        {"far sides of the equator", BoxFromLimits(0, 10, -20, -5), BoxFromLimits(0, 10, 5, 20),
         std::nullopt},
        {"across the equator", BoxFromLimits(0, 10, -20, 5), BoxFromLimits(5, 15, -5, 20),
         AreaBox{5, -5, 10, 5}},
        {"across, by the whole world", across, BoxFromLimits(-180, 180, -90, 90), AreaBox{170, -10, 190, 10}},
        {"the whole world, by one across", BoxFromLimits(-180, 180, -90, 90), across,
         AreaBox{170, -10, 190, 10}},
        {"across, by a wide box stopping short of 180 on both sides", across,
         BoxFromLimits(-175, 177, -10, 10), AreaBox{170, -10, 177, 10}},
    };
    for (const Row& row : rows)
    {
        const std::optional<AreaBox> common = AreaBox::Overlap(row.a, row.b);
        // Stops the test on a mismatch, because the comparisons below read row.common, which must
        // then hold a box.
        ASSERT_EQ(common.has_value(), row.common.has_value()) << row.what;
        if (!common)
            continue;
        // Compared exactly, without a tolerance.
        EXPECT_EQ(common->west, row.common->west) << row.what;
        EXPECT_EQ(common->south, row.common->south) << row.what;
        EXPECT_EQ(common->east, row.common->east) << row.what;
        EXPECT_EQ(common->north, row.common->north) << row.what;
    }
}

// A box across the antimeridian may share two pieces with another: both count.
TEST(AreaBoxOverlap, EveryPieceCountsInTheSharedArea)
{
    // The box is 20 degrees wide and 20 high, so the world shares 400 with it, although the
    // world's own edge at 180 cuts it into two pieces of 200.
    const AreaBox across = BoxFromLimits(170, -170, -10, 10);
    const AreaBox world = BoxFromLimits(-180, 180, -90, 90);
    struct Row
    {
        const char* what;
        AreaBox a;
        AreaBox b;
        // In square degrees, width times height, with no allowance for meridians drawing together
        // towards the poles.
        double area;
    };
    // The wide box shares 7 degrees on one side and 5 on the other, each 10 high: 70 + 50 = 120.
    // Boxes that lie apart give 0.
    const Row rows[] = {
        {"across, by the whole world", across, world, 400.0},
        {"the whole world, by one across", world, across, 400.0},
        {"across, by a wide box stopping short of 180 on both sides", across, BoxFromLimits(-175, 177, 0, 10),
         (7.0 + 5.0) * 10.0},
        {"apart", across, BoxFromLimits(0, 10, 0, 10), 0.0},
    };
    for (const Row& row : rows)
        EXPECT_DOUBLE_EQ(AreaBox::OverlapArea(row.a, row.b), row.area) << row.what;
}
} // namespace
