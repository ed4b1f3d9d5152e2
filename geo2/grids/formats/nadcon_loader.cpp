/*
 * Checks a 96-byte header and sets up a grid whose rows each start with an extra four-byte field,
 * which the data offset has to count as well.
 */
#include "geo2/grids/formats/nadcon_loader.h"

namespace Vek::geo2
{
bool nadcon_loader::load_header()
{
    return load_fixed_header(
        96,
        [this](const std::vector<uint8_t>& bytes, uint64_t)
        {
            const byte_fields head(bytes, false);
            const auto columns = head.get<int32_t>(64);
            const auto rows = head.get<int32_t>(68);
            if (head.get<int32_t>(72) != 1 || !valid_counts(columns, rows))
                return false;
            // The header fills one stored row; every row opens with its row number.
            row_prefix = 1;
            // With 273 columns the data starts at (273 + 1) * 4 = 1096. The 64-bit product and the
            // cap keep a huge column count from overflowing the offset.
            data_offset = static_cast<int32_t>(std::min<int64_t>((int64_t{columns} + 1) * 4, INT32_MAX));
            set_limits(head.get<float>(76), columns, head.get<float>(80), head.get<float>(84), rows,
                       head.get<float>(88), position_unit_factor(1));
            update_factors();
            return true;
        });
}
} // namespace Vek::geo2
