// Conversions between UTF-8/UTF-16 and the single-byte Latin-1 and Windows-1252 texts.
#pragma once

#include "core/encoding/utf_errors.h"

#include <string>

namespace Vek
{

std::string latin1_to_utf8(const std::string& text);

// Decodes as utf8_to_wide does (same errors); a character above FF raises utf_encoding_error.
std::string utf8_to_latin1(const std::string& text);

// The five unassigned bytes 81, 8D, 8F, 90 and 9D give the C1 control of the same value.
std::u16string cp1252_to_wide(const std::string& text);
std::string cp1252_to_utf8(const std::string& text);

// Decodes as utf8_to_wide does (same errors); characters that Windows-1252 lacks are dropped.
std::string utf8_to_cp1252(const std::string& text);

} // namespace Vek
