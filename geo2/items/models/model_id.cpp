/*
 * Converts a model id between its two 64-bit halves and hexadecimal text; parsing takes either
 * letter case, printing gives lower case.
 */
#include "geo2/items/models/model_id.h"

#include "core/encoding/hex_conversion.h"

#include <cstdio>

namespace Vek::geo2
{
namespace
{
uint64_t digit_value(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<uint64_t>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<uint64_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<uint64_t>(c - 'A' + 10);
    throw hex_error();
}
} // namespace

model_id model_id::from_hex(const std::string& text)
{
    model_id value;
    for (char c : text)
    {
        const uint64_t digit = digit_value(c);
        // The top four bits of low must move into high before the next line shifts them out: low
        // 0xF000000000000000 carries 0xF over.
        value.high = (value.high << 4) | (value.low >> 60);
        value.low = (value.low << 4) | digit;
    }
    return value;
}

std::string model_id::to_string() const
{
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(high),
                  static_cast<unsigned long long>(low));
    return text;
}
} // namespace Vek::geo2
