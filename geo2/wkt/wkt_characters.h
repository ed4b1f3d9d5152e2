// Character classes of WKT texts: ASCII only, so that bytes of 128 and above are never letters, digits
// or white space whatever the locale or the signedness of char.
#pragma once

namespace Vek::geo2::wkt
{

inline bool is_wkt_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

inline bool is_wkt_digit(char c)
{
    return c >= '0' && c <= '9';
}

inline bool is_wkt_letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline bool is_wkt_word_character(char c)
{
    return is_wkt_letter(c) || is_wkt_digit(c) || c == '_';
}

} // namespace Vek::geo2::wkt
