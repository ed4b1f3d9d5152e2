// One value of a WKT node: a quoted text or an unquoted number or word.
#pragma once

#include <cstdint>
#include <string>

namespace Vek::geo2::wkt
{

struct wkt_value
{
    static constexpr int32_t quoted = 0;
    static constexpr int32_t unquoted = 2;

    int32_t kind = -1;
    // A quoted value's text holds a quotation mark as one character.
    std::string text;

    bool operator==(const wkt_value& other) const = default;
    // Kinds equal; unquoted values as numbers within 1e-6, others by their text.
    bool equivalent(const wkt_value& other) const;
    // The value as written in WKT.
    std::string to_text() const;
};

// Whether two number texts are the same number within the tolerance (strictly below it, or at most it).
bool numbers_match(const std::string& a, const std::string& b, double tolerance, bool inclusive);

} // namespace Vek::geo2::wkt
