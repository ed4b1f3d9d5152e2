// The decoder keywords this build can decode, for the programs' help texts and their refusals.
#pragma once

#include <string>
#include <string_view>

namespace Vek::driver
{
struct DecoderRow;

// Whether this program holds a decoder for the row's type.
bool IsDecodable(const DecoderRow& row);

// The decodable keywords in table order, a line each after indent: the keyword and, in a column, the
// sensors that send its format.
std::string DecodableKeywordList(std::string_view indent);

// The decodable row of a keyword in any letter case; null with why set to the reason otherwise ("no
// sensor keyword", with the keywords the user may have meant and their sensors, or "not decoded by this
// build").
const DecoderRow* FindDecodableKeyword(std::string_view keyword, std::string& why);
// Whether FindDecodableKeyword's reason is that the word is no keyword at all.
bool IsNoKeyword(std::string_view why);
} // namespace Vek::driver
