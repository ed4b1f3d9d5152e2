/*
 * Loads a 40-byte header after working out its byte order from the file size, then sets the grid
 * limits and the value factors. Files named after VERTCON get an extra scaling of -0.001, applied
 * in update_factors().
 */
#include "geo2/grids/formats/gtx_loader.h"

#include <algorithm>
#include <cctype>

namespace Vek::geo2
{
namespace
{
constexpr std::size_t header_size = 40;

bool names_vertcon(std::string name)
{
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name.find("vertcon") != std::string::npos || name.find("vcn") != std::string::npos;
}

uint64_t stored_size(const byte_fields& head)
{
    const auto rows = head.get<int32_t>(32);
    const auto columns = head.get<int32_t>(36);
    // Zero marks counts that cannot be right, and the caller tests for it before comparing sizes.
    if (rows <= 0 || columns <= 0)
        return 0;
    // The product is formed in 64 bits: 50000 by 50000 values already take 10000000040 bytes with
    // the header.
    return header_size + uint64_t{4} * static_cast<uint64_t>(rows) * static_cast<uint64_t>(columns);
}
} // namespace

bool gtx_loader::load_header()
{
    return load_fixed_header(
        header_size,
        [this](const std::vector<uint8_t>& bytes, uint64_t file_size)
        {
            // The byte order is the one under which the counts describe the file: the magnitude of the
            // counts alone misreads large little-endian grids.
            const byte_fields little(bytes, false);
            const byte_fields big(bytes, true);
            const bool little_fits = stored_size(little) != 0 && stored_size(little) <= file_size;
            const bool big_fits = stored_size(big) != 0 && stored_size(big) <= file_size;
            if (!little_fits && !big_fits)
                return false;
            // Both readings can fit. A big-endian grid of 65536 by 65536 reads as 256 by 256 in
            // little-endian, which needs just 262184 bytes; the exact match with the file size
            // then decides for big-endian.
            const bool big_exact =
                big_fits && stored_size(big) == file_size && stored_size(little) != file_size;
            byte_order = little_fits && !big_exact ? 0 : -1;
            const byte_fields head(bytes, byte_order == -1);
            set_limits(head.get<double>(8), head.get<int32_t>(36), head.get<double>(24), head.get<double>(0),
                       head.get<int32_t>(32), head.get<double>(16), position_unit_factor(1));
            update_factors();
            return true;
        });
}

void gtx_loader::update_factors()
{
    mask_value = gtx_mask;
    grid_loader::update_factors();
    // A z factor of -0.001, the result of scaling 1, is taken as already scaled, and all three
    // factors are left alone.
    if (names_vertcon(file_name) && value_factor.z != -0.001)
    {
        value_factor.x *= -0.001;
        value_factor.y *= -0.001;
        value_factor.z *= -0.001;
    }
}
} // namespace Vek::geo2
