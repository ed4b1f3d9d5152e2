// The decoder keywords this build can decode, for the programs' help texts and their refusals.
#pragma once

#include <string>
#include <string_view>

namespace Vek::driver
{
struct DecoderRow;

// Whether this program holds a decoder for the row's type.
bool IsDecodable(const DecoderRow& row);

// The decodable keywords in table order, separated by ", " and wrapped into lines of at most width
// characters, each line starting with indent.
std::string DecodableKeywordList(std::string_view indent, std::size_t width = 100);

// The decodable row of a keyword in any letter case; null with why set to the reason otherwise ("no
// sensor keyword", "not decoded by this build").
const DecoderRow* FindDecodableKeyword(std::string_view keyword, std::string& why);
} // namespace Vek::driver
