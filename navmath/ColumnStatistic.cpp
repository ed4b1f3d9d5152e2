#include "navmath/ColumnStatistic.h"

#include <cstddef>

namespace
{
constexpr std::size_t kRowLength = 8;

int ColumnOfBit(int columnBit)
{
    for (int column = 1; column <= 7; ++column)
    {
        if (columnBit == 1 << (column - 1))
            return column;
    }
    return -1;
}
} // namespace

double GetColumnStatistic(std::span<const double> table, int columnBit, int kind)
{
    const std::size_t rows = table.size() / kRowLength;
    if (rows == 0)
        return 0.0;
    const int column = ColumnOfBit(columnBit);
    double minimum = 1.7976931348623157e308;
    double maximum = -1.7976931348623157e308;
    double sum = 0.0;
    double value = 0.0;
    for (std::size_t row = 0; row < rows; ++row)
    {
        value = column < 0 ? 0.0 : table[row * kRowLength + static_cast<std::size_t>(column)];
        sum += value;
        if (value < minimum)
            minimum = value;
        if (value > maximum)
            maximum = value;
    }
    switch (kind)
    {
    case 1:
        return minimum;
    case 2:
        return maximum;
    case 3:
        return sum / static_cast<double>(rows);
    default:
        return value;
    }
}
