// Per-character UTF-8 and UTF-16 readers and writers under the framework's string conversions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Vek::utf
{

constexpr bool is_surrogate(char32_t value)
{
    return value >= 0xD800 && value <= 0xDFFF;
}

// One UTF-8 form as the lead byte announces it (1 to 6 bytes), before any check of its value.
struct utf8_form
{
    char32_t value;
    int length;
};

// Reads the form starting at text[pos] and moves pos past it. A continuation byte or C0/C1 as lead,
// a lead FE or FF, and a needed continuation byte that is missing or wrong raise utf_encoding_error.
utf8_form read_utf8_form(std::string_view text, size_t& pos);

// The smallest value that a form of this length may carry; anything below is an overlong form.
char32_t utf8_form_minimum(int length);

// Reads one character the strict way (the UTF-16 range): overlong forms, surrogates and four-byte
// values below 10000 raise utf_encoding_error; values above 10FFFF and five- and six-byte forms raise
// unicode_plane_error.
char32_t read_utf8_char(std::string_view text, size_t& pos);

// Reads one character from UTF-16, combining a surrogate pair; a broken pair raises utf_encoding_error.
char32_t read_utf16_char(std::u16string_view text, size_t& pos);

// Writes a value up to 10FFFF as one to four bytes (surrogate values as three-byte forms).
void append_utf8(std::string& out, char32_t value);

// Writes a value up to 10FFFF that is not a surrogate as one unit or a surrogate pair.
void append_utf16(std::u16string& out, char32_t value);

} // namespace Vek::utf
