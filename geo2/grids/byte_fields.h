// Fixed-width fields of grid file bytes in either byte order, read through the checked byte reader.
#pragma once

#include "database/blockfile/ByteReader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <string>

namespace Vek::geo2
{
class byte_fields
{
public:
    byte_fields(std::span<const uint8_t> bytes, bool swapped) : reader(bytes), swap(swapped) {}

    // Throws std::out_of_range for a field that does not lie inside the bytes.
    template <class T> T get(std::size_t offset) const
    {
        static_assert(sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);
        auto bytes = reader.get<std::array<uint8_t, sizeof(T)>>(offset);
        if (swap)
            std::reverse(bytes.begin(), bytes.end());
        return std::bit_cast<T>(bytes);
    }

    std::string text(std::size_t offset, std::size_t length) const
    {
        std::string value;
        for (std::size_t i = 0; i < length; ++i)
            value += static_cast<char>(reader.u8(offset + i));
        return value;
    }

    std::size_t size() const { return reader.size(); }

private:
    Vek::database::ByteReader reader;
    bool swap;
};
} // namespace Vek::geo2
