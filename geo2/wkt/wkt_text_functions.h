// Whole-text helpers over WKT: white space removed outside quotes, and the words of quoted names.
#pragma once

#include <string>

namespace Vek::geo2::wkt
{

// The text without white space outside quoted texts.
std::string compact_wkt(const std::string& text);
// The text without white space outside quotes (double or single) and without any byte of 128 or more.
std::string strip_wkt_whitespace(const std::string& text);
// The runs of letters and digits inside quotes, joined by "_".
std::string quoted_words_identifier(const std::string& text);

} // namespace Vek::geo2::wkt
