// Minimum, maximum, mean or last value of one column of a table of eight-double rows.
#pragma once

#include <span>

// The table is read as whole rows of eight doubles; a trailing part row is not read. The column bit
// 1, 2, 4, ... 64 selects double 1 to 7 of a row; any other value reads 0 in every row. Kind 1 minimum,
// 2 maximum, 3 mean, any other the value of the last row. 0 without a complete row.
double GetColumnStatistic(std::span<const double> table, int columnBit, int kind);

// The form the sounding depth correction calls, with the column as a type code of the same bits.
inline double ProfileTableColumnStatistic(std::span<const double> table, int type, int kind)
{
    return GetColumnStatistic(table, type, kind);
}
