/*
 * Reads a 56-byte header into the x, y and z ranges, deriving each grid step from the limits and
 * the node count.
 */
#include "geo2/grids/formats/dsbb_loader.h"

#include <algorithm>
#include <cmath>

namespace Vek::geo2
{
bool dsbb_loader::load_header()
{
    return load_fixed_header(
        56,
        [this](const std::vector<uint8_t>& bytes, uint64_t)
        {
            const byte_fields head(bytes, false);
            const auto columns = head.get<uint16_t>(4);
            const auto rows = head.get<uint16_t>(6);
            // The step is the extent over the cell count: a single column or row has no step.
            if (columns < 2 || rows < 2)
                return false;
            const double f = position_unit_factor(1);
            const double x_minimum = head.get<double>(8) * f;
            const double x_maximum = head.get<double>(16) * f;
            const double y_minimum = head.get<double>(24) * f;
            const double y_maximum = head.get<double>(32) * f;
            // Columns count nodes, not cells: limits 0 and 10 with 11 columns give a step of 1.
            // The outside factor is carried over because the whole range is replaced.
            x_range = {x_minimum, x_maximum, (x_maximum - x_minimum) / (columns - 1), x_range.outside_factor};
            y_range = {y_minimum, y_maximum, (y_maximum - y_minimum) / (rows - 1), y_range.outside_factor};
            const double z_minimum = head.get<double>(40);
            const double z_maximum = head.get<double>(48);
            // If either limit is practically zero, z_range keeps its earlier values.
            if (std::abs(z_minimum) > 2.220446049250313e-16 && std::abs(z_maximum) > 2.220446049250313e-16)
            {
                const double a = z_minimum * value_factor.x;
                const double b = z_maximum * value_factor.y;
                // A negative factor reverses the order: limits 2 and 5 with both factors at -1
                // give -2 and -5, so the minimum is -5.
                z_range.minimum = std::min(a, b);
                z_range.maximum = std::max(a, b);
            }
            return true;
        });
}
} // namespace Vek::geo2
