// UTF-8 to and from wide text one 16-bit character per code point (UCS-2), outside the Vek conversions.
#pragma once

#include <string>

// Each unit is one character of the Basic Multilingual Plane; a surrogate unit raises
// Vek::utf_conversion_error("bad conversion"), a std::range_error.
std::string ToUtf8(const std::u16string& text);

// Reads UTF-8 up to FFFF in shortest form, zero characters included; anything else (malformed text,
// surrogates, characters above FFFF) raises Vek::utf_conversion_error("bad conversion").
std::u16string FromUtf8(const std::string& text);
