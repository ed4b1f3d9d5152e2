// Bytes as two lower-case hex digits each, and back: how reference scripts hand over binary data.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Vek::TestSupport
{
std::string hex(std::string_view bytes);
std::string hex(std::span<const uint8_t> bytes);
// UTF-16 code units as their little-endian bytes.
std::string hex(std::u16string_view units);

// Reads pairs of hex digits; throws std::invalid_argument on anything else.
std::string unhex(std::string_view digits);
// Little-endian byte pairs as UTF-16 code units.
std::u16string unhex_utf16(std::string_view digits);
} // namespace Vek::TestSupport
