/*
 * Turns bytes into hex digits and back. The text and UTF-16 forms reduce their input to plain
 * bytes and share one byte routine in each direction, so digit order and error checks are the same
 * for all of them.
 */
#include "testsupport/Hex.h"

#include <stdexcept>

namespace Vek::TestSupport
{
namespace
{
int digit_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    throw std::invalid_argument(std::string("not a hex digit: ") + c);
}
} // namespace

std::string hex(std::span<const uint8_t> bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * bytes.size());
    for (const uint8_t b : bytes)
    {
        // The high half comes first: 0x4F gives '4' and then 'f'.
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

std::string hex(std::string_view bytes)
{
    return hex(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

std::string hex(std::u16string_view units)
{
    std::string bytes;
    for (const char16_t u : units)
    {
        // The low byte goes first on any machine: the unit 0x20AC gives "ac20".
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    }
    return hex(bytes);
}

std::string unhex(std::string_view digits)
{
    if (digits.size() % 2)
        throw std::invalid_argument("odd number of hex digits: " + std::string(digits));
    std::string bytes;
    // "4f" gives 4 << 4 | 15 = 79; the size is known to be even here, so i + 1 stays inside.
    for (size_t i = 0; i < digits.size(); i += 2)
        bytes += static_cast<char>(digit_value(digits[i]) << 4 | digit_value(digits[i + 1]));
    return bytes;
}

std::u16string unhex_utf16(std::string_view digits)
{
    const std::string bytes = unhex(digits);
    std::u16string units;
    // The casts to uint8_t keep a char of 0x80 or more from being sign-extended and filling the
    // upper bits; a lone last byte makes no unit and is dropped.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        units +=
            static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8);
    return units;
}
} // namespace Vek::TestSupport
