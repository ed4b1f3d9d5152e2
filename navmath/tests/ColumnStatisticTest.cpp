#include "navmath/ColumnStatistic.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
TEST(ColumnStatistic, StatisticsOfOneColumn)
{
    const std::vector<double> table = {0, 1, 1500, 3, 4, 5, 6, 7, 0, 9, 1480, 11, 12, 13, 14, 15};
    struct Case
    {
        int bit, kind;
        double want;
    };
    for (const Case& c :
         {Case{2, 3, 1490}, Case{2, 1, 1480}, Case{2, 2, 1500}, Case{2, 4, 1480}, Case{1, 3, 5},
          Case{64, 2, 15}, Case{3, 1, 0}, Case{3, 2, 0}, Case{3, 3, 0}, Case{0, 3, 0}, Case{128, 2, 0}})
        EXPECT_DOUBLE_EQ(GetColumnStatistic(table, c.bit, c.kind), c.want) << c.bit << " " << c.kind;
}

TEST(ColumnStatistic, TablesWithoutACompleteRowGiveZero)
{
    const std::vector<double> partRow = {1, 2, 3};
    for (int kind = 1; kind <= 4; ++kind)
    {
        EXPECT_EQ(GetColumnStatistic({}, 2, kind), 0.0);
        EXPECT_EQ(GetColumnStatistic(partRow, 2, kind), 0.0);
    }
    // A trailing part row is not read.
    const std::vector<double> rowAndPart = {0, 0, 1500, 0, 0, 0, 0, 0, 0, 0, 9999};
    EXPECT_EQ(GetColumnStatistic(rowAndPart, 2, 2), 1500.0);
}
} // namespace
