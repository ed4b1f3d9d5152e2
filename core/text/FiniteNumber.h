// A number read out of a text field as the C library's atof reads it, except that a field without one, a
// NaN and an infinity are no value instead of a 0 or a non-finite number.
#pragma once

#include "core/text/ExactDecimal.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

// True with value when text holds a finite number, read as atof reads it (leading blanks skipped, reading
// stopped at the first character that does not belong to the number); false with value 0.0 otherwise.
// The common forms are read without the locale.
inline bool ReadFiniteNumber(std::string_view text, double& value)
{
    value = 0.0;
    if (ParseShortDecimal(text, value))
        return true;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A hexadecimal prefix stops from_chars at its 'x', where atof reads on.
    if (error == std::errc{} && (end == text.data() + text.size() || (*end != 'x' && *end != 'X')))
        return std::isfinite(value) || (value = 0.0, false);
    const std::string copy(text);
    char* stop = nullptr;
    value = std::strtod(copy.c_str(), &stop);
    if (stop != copy.c_str() && std::isfinite(value))
        return true;
    value = 0.0;
    return false;
}
