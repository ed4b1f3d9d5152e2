// Checks a projection against the rows of one kind of the reference table (set, longitude, latitude,
// easting, northing): the grid to 1 mm, and the reverse back to the point to 1e-9 degree unless told (the
// longitude only off the poles). Where the grid's distance from a pole grows with the square of the
// latitude's, as on the equal-area projections, a rounding of the grid moves the reverse pole by its root:
// pole_degrees is the tolerance there.
#pragma once

#include "geo2/projections/base/map_projection.h"
#include "testsupport/ReferenceRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace Vek::geo2::fixtures
{
// The number of rows checked.
template <class MAKE>
int check_reference_grid(int kind, MAKE make_set, double degrees = 1e-9, double pole_degrees = 1e-9)
{
    constexpr double deg = std::numbers::pi / 180.0;
    int checked = 0;
    for (const auto& row : Vek::testsupport::LoadRows("projection_reference.txt"))
    {
        if (row[0] != kind)
            continue;
        ++checked;
        const auto forward = make_set(static_cast<int>(row[1]));
        const std::string label =
            "set " + std::to_string(row[1]) + " at " + std::to_string(row[2]) + ", " + std::to_string(row[3]);
        const point3 grid = forward->apply({row[2] * deg, row[3] * deg, 0});
        EXPECT_NEAR(grid[0], row[4], 1e-3) << label;
        EXPECT_NEAR(grid[1], row[5], 1e-3) << label;
        const point3 back = forward->inverse()->apply(grid);
        EXPECT_NEAR(back[1] / deg, row[3], std::fabs(row[3]) == 90.0 ? pole_degrees : degrees) << label;
        if (std::fabs(row[3]) != 90.0)
        {
            EXPECT_NEAR(std::remainder(back[0] / deg - row[2], 360.0), 0.0, degrees) << label;
        }
    }
    return checked;
}
// A worked example in degrees and grid units of unit metres: the point to its grid to 0.01 unit, and the
// published grid back to the point to 1e-9 radian.
inline void check_example(const map_projection& forward, double longitude, double latitude, double easting,
                          double northing, double unit = 1.0)
{
    constexpr double deg = std::numbers::pi / 180.0;
    const point3 grid = forward.apply({longitude * deg, latitude * deg, 0});
    EXPECT_NEAR(grid[0] / unit, easting, 0.01);
    EXPECT_NEAR(grid[1] / unit, northing, 0.01);
    const point3 back = forward.inverse()->apply({easting * unit, northing * unit, 0});
    EXPECT_NEAR(back[0], longitude * deg, 1e-9);
    EXPECT_NEAR(back[1], latitude * deg, 1e-9);
}
} // namespace Vek::geo2::fixtures
