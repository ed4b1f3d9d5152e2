#include "core/encoding/hex_conversion.h"

namespace Vek
{

uint32_t hex_to_uint(const std::string& text)
{
    if (text.size() > 8)
        throw hex_overflow();
    uint32_t value = 0;
    for (const char c : text)
    {
        uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<uint32_t>(c - '0');
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<uint32_t>(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<uint32_t>(c - 'a' + 10);
        else
            throw hex_error();
        value = (value << 4) | digit;
    }
    return value;
}

std::string uint_to_hex(uint32_t value)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    char buffer[8];
    char* first = buffer + sizeof buffer;
    do
    {
        *--first = kDigits[value & 0xF];
        value >>= 4;
    } while (value != 0);
    return std::string(first, buffer + sizeof buffer);
}

} // namespace Vek
