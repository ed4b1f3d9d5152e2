// Quoted WKT values: a quotation mark inside one is written doubled and read back as one.
#pragma once

#include "geo2/wkt/wkt_token.h"

#include <string>
#include <string_view>

namespace Vek::geo2::wkt
{

// The text as it stands between the quotation marks in WKT.
std::string escape_quotes(std::string_view text);
// The value of a quoted text as written, each doubled quotation mark read as one.
std::string unescape_quotes(std::string_view written);
// Whether a quoted text as written holds the value, without building the value.
bool quoted_text_equals(std::string_view written, std::string_view value);
// Appends the opening quote, the value's characters with every quotation mark doubled, and the closing
// quote; the tokens refer to the value, which must outlive them.
void append_quoted_tokens(const std::string& value, wkt_token_list& tokens);

} // namespace Vek::geo2::wkt
