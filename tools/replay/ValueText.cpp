#include "tools/replay/ValueText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace Vek::tools
{
namespace
{
// The digits of a number's text from its first non-zero one, without its exponent.
int SignificantDigits(std::string_view text)
{
    int digits = 0;
    for (const char c : text.substr(0, text.find('e')))
        if ((c >= '1' && c <= '9') || (c == '0' && digits > 0))
            ++digits;
    return digits;
}

// Whether text, a finite value's shortest text, is all of the value's decimal expansion rather than a
// rounding of it: a binary fraction of k fractional bits has exactly k decimal places.
bool IsWholeExpansion(double value, std::string_view text)
{
    int bits = 0;
    // Doubling is exact, and a value with a fraction is far below the largest double.
    for (double scaled = value; scaled != std::trunc(scaled); scaled *= 2.0)
        ++bits;
    const size_t e = text.find('e');
    const std::string_view mantissa = text.substr(0, e);
    const size_t point = mantissa.find('.');
    const int decimals = point == std::string_view::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
    int exponent = 0;
    if (e != std::string_view::npos)
    {
        const std::string_view digits = text.substr(e + (text[e + 1] == '+' ? 2 : 1));
        std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
    }
    return std::max(0, decimals - exponent) == bits;
}
} // namespace

std::string ShortestText(double value)
{
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    const std::string shortest(text, written.ptr);
    // A whole number is written whole: 100000008 is a float whose own text is 1e+08.
    const bool isFloat = std::fabs(value) <= std::numeric_limits<float>::max() &&
                         static_cast<double>(static_cast<float>(value)) == value;
    if (!isFloat || value == std::trunc(value))
        return shortest;
    const auto narrow = std::to_chars(text, text + sizeof text, static_cast<float>(value));
    const std::string single(text, narrow.ptr);
    // A float that reads as a decimal of the digits every float keeps (1502.7f) was that decimal at the
    // sensor; one whose double text rounds a long binary tail (0.2f is 0.20000000298023224) is a widened
    // float; a value of few fractional bits (a fixed-point 0.999755859375) is written whole.
    if (SignificantDigits(single) <= std::numeric_limits<float>::digits10 ||
        !IsWholeExpansion(value, shortest))
        return single;
    return shortest;
}
} // namespace Vek::tools
