// Whole-text helpers over WKT: white space removed outside quotes, the words of quoted names, and the
// numbers of the PROJ strings that EXTENSION nodes carry.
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
// Whether a PROJ string projects on a sphere: its "+a" and "+b" are the same number.
bool proj_string_is_sphere(const std::string& text);

} // namespace Vek::geo2::wkt
