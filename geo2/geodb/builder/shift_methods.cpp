/*
 * Maps an EPSG code to a shift method number in one of two numberings, chosen by a flag. A fixed
 * table is searched first; codes missing from it go to a switch, where the grid file's name can
 * decide the number.
 */
#include "geo2/geodb/builder/shift_methods.h"

#include "core/text/StringFunctions.h"

#include <array>

namespace Vek::geo2::db
{
namespace
{
struct method_row
{
    // Code 1034, for example, is 100 in the classic numbering and 10 in the builders'. A 0 in a
    // row is a real answer, distinct from the -1 for an unknown code.
    int32_t code;
    int32_t classic;
    int32_t builder;
};

// The grid methods whose number depends on the file name are decided in shift_method_number.
constexpr std::array<method_row, 20> method_rows{{
    {0, 0, 0},       {1031, 0, 0},   {1032, 0, 0},    {1033, 0, 0},   {1034, 100, 10},
    {1061, 100, 10}, {1041, 54, 7},  {9648, 54, 7},   {1053, 60, 20}, {1056, 60, 20},
    {1066, 51, 4},   {1450, 1, 1},   {1612, 201, 1},  {4831, 58, 8},  {7952, 53, 6},
    {7953, 55, 16},  {8653, 101, 1}, {9281, 159, 19}, {9282, 59, 9},  {9605, 61, 11},
}};
constexpr int32_t nadcon_method = 9613;
constexpr int32_t ntv2_method = 9615;
constexpr int32_t ostn_method = 9633;
constexpr int32_t geographic_offsets = 15740;
} // namespace

int32_t shift_method_number(int32_t code, const std::string& file_name, bool builder_numbers)
{
    for (const method_row& row : method_rows)
        if (row.code == code)
            return builder_numbers ? row.builder : row.classic;
    switch (code)
    {
    case nadcon_method:
        if (!builder_numbers)
            return -1;
        // A file name with "hpgn" marks a HARN grid; its 3 is the method add_harn_base_datums
        // looks for.
        return StringContains(file_name, "hpgn", true) ? 3 : 2;
    case ntv2_method:
        return builder_numbers ? 12 : -1;
    case ostn_method:
    {
        const bool ostn02 = StringContains(file_name, "ostn02", true);
        if (builder_numbers)
            return ostn02 ? 6 : 16;
        return ostn02 ? 53 : 55;
    }
    case geographic_offsets:
        return builder_numbers ? 5 : 52;
    default:
        return -1;
    }
}
} // namespace Vek::geo2::db
