// A number read out of a text field of a sensor telegram as the C library's atof reads it, except that a
// field without a decimal number, a NaN, an infinity and the exponent and hexadecimal forms are no value
// instead of a 0, a non-finite number or a number the sensor never wrote.
#pragma once

#include "core/text/ExactDecimal.h"

#include <charconv>
#include <cmath>
#include <string_view>

// True with value when text holds a finite decimal number, read as atof reads it (leading white space
// skipped, reading stopped at the first character that does not belong to the number); false with value
// 0.0 otherwise. The text formats write their numbers as plain decimals: a number followed by an exponent
// ("1e300") or written in hexadecimal ("0x1p1000") is a corrupt field, whose value atof would publish.
inline bool ReadFiniteNumber(std::string_view text, double& value)
{
    value = 0.0;
    if (ParseShortDecimal(text, value))
        return true;
    const auto isDigit = [&](size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; };
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r')))
        ++at;
    const bool plus = at < text.size() && text[at] == '+';
    const size_t begin = plus ? at + 1 : at;
    at = begin < text.size() && text[begin] == '-' && !plus ? begin + 1 : begin;
    const size_t wholeStart = at;
    while (isDigit(at))
        ++at;
    const size_t whole = at - wholeStart;
    size_t decimals = 0;
    if (at < text.size() && text[at] == '.')
        while (isDigit(++at))
            ++decimals;
    if (whole + decimals == 0)
        return false;
    const size_t end = at;
    if (end < text.size())
    {
        const char next = text[end];
        const size_t exponentDigit =
            end + 1 < text.size() && (text[end + 1] == '+' || text[end + 1] == '-') ? end + 2 : end + 1;
        if ((next == 'e' || next == 'E') && isDigit(exponentDigit))
            return false;
        if ((next == 'x' || next == 'X') && whole == 1 && decimals == 0 && text[wholeStart] == '0')
            return false;
    }
    double read = 0.0;
    const auto result =
        std::from_chars(text.data() + begin, text.data() + end, read, std::chars_format::fixed);
    if (result.ec != std::errc{} || !std::isfinite(read))
        return false;
    value = read;
    return true;
}
