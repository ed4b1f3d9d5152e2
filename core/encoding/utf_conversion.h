// Conversions between UTF-8 (std::string), UTF-16 (std::u16string) and UTF-32 (std::u32string).
#pragma once

#include "core/encoding/utf_errors.h"

#include <string>

namespace Vek
{

// Strict UTF-8 reader. Overlong forms and surrogates raise utf_encoding_error; values above 10FFFF and
// five- and six-byte forms raise unicode_plane_error. Zero characters are dropped.
std::u16string utf8_to_wide(const std::string& text);

// A broken surrogate pair raises utf_encoding_error; a zero unit gives a zero byte.
std::string wide_to_utf8(const std::u16string& text);

// Lenient about values: surrogates and values beyond 10FFFF (five- and six-byte forms included) come
// through; malformed and overlong forms raise utf_encoding_error. Zero characters are dropped.
std::u32string utf8_to_utf32(const std::string& text);

// A value above 10FFFF raises unicode_plane_error; surrogate values are written as three-byte forms.
std::string utf32_to_utf8(const std::u32string& text);

// A broken surrogate pair raises utf_encoding_error.
std::u32string utf16_to_utf32(const std::u16string& text);

// A value above 10FFFF or in D800..DFFF raises unicode_plane_error.
std::u16string utf32_to_utf16(const std::u32string& text);

} // namespace Vek
