// The shift method numbers of EPSG method codes in both numberings, with the grid methods that the file
// name decides.
#include "geo2/geodb/builder/shift_methods.h"

#include <gtest/gtest.h>

namespace
{
using Vek::geo2::db::shift_method_number;

struct method_case
{
    int32_t code;
    const char* file_name;
    // The number expected when the third argument is false; builder holds the one for true. They
    // can differ widely, as for 9648 with 54 against 7.
    int32_t classic;
    int32_t builder;
};

// Code 9633 appears twice because the file name decides: OSTN02 expects the pair of code 7952,
// OSTN15 the pair of code 7953. The last two rows expect -1 in both numberings, whereas codes 0
// and 1033 expect 0.
const method_case method_cases[] = {
    {0, "", 0, 0},
    {1033, "", 0, 0},
    {1061, "", 100, 10},
    {9648, "", 54, 7},
    {1056, "", 60, 20},
    {1066, "", 51, 4},
    {1450, "", 1, 1},
    {1612, "", 201, 1},
    {4831, "", 58, 8},
    {7952, "", 53, 6},
    {7953, "", 55, 16},
    {8653, "", 101, 1},
    {9281, "", 159, 19},
    {9282, "", 59, 9},
    {9605, "", 61, 11},
    {9613, "conus", -1, 2},
    {9613, "FLHPGN", -1, 3},
    {9615, "ntv2_0", -1, 12},
    {9633, "OSTN02_NTv2", 53, 6},
    {9633, "OSTN15", 55, 16},
    {15740, "", 52, 5},
    {9603, "", -1, -1},
    {-1, "", -1, -1},
};

TEST(ShiftMethodNumber, MapsEpsgCodesInBothNumberings)
{
    for (const method_case& c : method_cases)
    {
        // A failed EXPECT_EQ lets the loop go on, so the streamed code and file name identify the
        // failing row.
        EXPECT_EQ(shift_method_number(c.code, c.file_name, false), c.classic) << c.code << ' ' << c.file_name;
        EXPECT_EQ(shift_method_number(c.code, c.file_name, true), c.builder) << c.code << ' ' << c.file_name;
    }
}
} // namespace
