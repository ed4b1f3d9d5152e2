// Short decimals converted with one division, to the same double as a correctly rounded conversion gives.
#pragma once

#include <cstdint>
#include <string_view>

// Every integer of up to 15 digits and every power of ten up to 1e15 is a double exactly, so the quotient of
// two such numbers is the correctly rounded value of the decimal, as std::from_chars would give it.
inline constexpr int kExactDecimalDigits = 15;
inline constexpr double kExactPowersOfTen[kExactDecimalDigits + 1] = {
    1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// mantissa / 10^decimals, for a mantissa of at most kExactDecimalDigits digits; a whole number is its
// mantissa, with no division to wait for.
inline double ExactDecimal(uint64_t mantissa, int decimals)
{
    return decimals == 0 ? static_cast<double>(mantissa)
                         : static_cast<double>(mantissa) / kExactPowersOfTen[decimals];
}

// The value of text when all of it is an optional '-', digits, and optionally '.' and more digits, with at
// most kExactDecimalDigits digits in all; false, with value untouched, for any other text, which the caller
// converts the slower way.
inline bool ParseShortDecimal(std::string_view text, double& value)
{
    size_t at = !text.empty() && text[0] == '-' ? 1 : 0;
    const bool negative = at == 1;
    uint64_t mantissa = 0;
    int digits = 0;
    int decimals = -1;
    for (; at < text.size(); ++at)
    {
        const char c = text[at];
        if (c >= '0' && c <= '9')
        {
            mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
            ++digits;
            if (decimals >= 0)
                ++decimals;
        }
        else if (c == '.' && decimals < 0 && digits > 0)
            decimals = 0;
        else
            return false;
    }
    if (digits == 0 || digits > kExactDecimalDigits || decimals == 0)
        return false;
    const double magnitude = ExactDecimal(mantissa, decimals < 0 ? 0 : decimals);
    value = negative ? -magnitude : magnitude;
    return true;
}
