/*
 * Takes the limits of a grid from a 44-byte header, provided that its last field and its counts
 * are acceptable.
 */
#include "geo2/grids/formats/ngs_loader.h"

namespace Vek::geo2
{
bool ngs_loader::load_header()
{
    return load_fixed_header(44,
                             [this](const std::vector<uint8_t>& bytes, uint64_t)
                             {
                                 const byte_fields head(bytes, false);
                                 const auto rows = head.get<int32_t>(32);
                                 const auto columns = head.get<int32_t>(36);
                                 // The field must read as 1, which also refuses a header in the
                                 // opposite byte order, where it reads as 16777216.
                                 if (head.get<int32_t>(40) != 1 || !valid_counts(columns, rows))
                                     return false;
                                 // The header stores y before x in each pair, hence offsets 8 and
                                 // 24 for x, 0 and 16 for y.
                                 set_limits(head.get<double>(8), columns, head.get<double>(24),
                                            head.get<double>(0), rows, head.get<double>(16),
                                            position_unit_factor(1));
                                 return true;
                             });
}
} // namespace Vek::geo2
