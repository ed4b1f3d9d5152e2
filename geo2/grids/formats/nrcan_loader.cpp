/*
 * Decodes the 80-byte header of an integer grid into axis limits, scale and mask value.
 * load_fixed_header reads the bytes, hands them to the lambda and then checks the resulting
 * geometry against the file size. The lambda therefore only fills members and tells whether the
 * format fields match.
 */
#include "geo2/grids/formats/nrcan_loader.h"

#include <cmath>

namespace Vek::geo2
{
bool nrcan_loader::load_header()
{
    return load_fixed_header(80,
                             [this](const std::vector<uint8_t>& bytes, uint64_t)
                             {
                                 const byte_fields head(bytes, false);
                                 // Checked before any member is written, so a rejected header
                                 // leaves the ranges, scale and mask as they were.
                                 if (head.get<int16_t>(22) != 1 || head.get<int16_t>(40) != 0 ||
                                     head.get<int16_t>(32) != 4 || head.get<int16_t>(48) != 1)
                                     return false;
                                 const double f = position_unit_factor(2);
                                 y_range = {head.get<int32_t>(0) * f, head.get<int32_t>(4) * f,
                                            head.get<uint16_t>(16) * f, y_range.outside_factor};
                                 x_range = {head.get<int32_t>(8) * f, head.get<int32_t>(12) * f,
                                            head.get<uint16_t>(18) * f, x_range.outside_factor};
                                 const double factor = head.get<double>(24);
                                 // A factor of 1000 gives a scale of 0.001 and a mask of 9999000,
                                 // which scales back to 9999. A zero or non-finite factor keeps
                                 // the former scale and mask.
                                 if (factor != 0.0 && std::isfinite(factor))
                                 {
                                     const double s = 1.0 / factor;
                                     if (std::abs(s) > 2.220446049250313e-16)
                                         scale.x = scale.y = s;
                                     mask_value = factor * 9999;
                                     update_factors();
                                 }
                                 return true;
                             });
}
} // namespace Vek::geo2
