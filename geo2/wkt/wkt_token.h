// A WKT token: a kind and a range of characters in a text that outlives it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Vek::geo2::wkt
{

enum token_kind : int32_t
{
    whitespace = 0,
    keyword = 1,
    open_bracket = 2,
    close_bracket = 3,
    comma = 4,
    open_quote = 5,
    close_quote = 6,
    quoted_text = 7,
    integer = 8,
    decimal = 9,
    exponent = 10,
    word = 11,
    date_time = 12,
    undetermined = 13,
};

struct wkt_token
{
    const std::string* text = nullptr;
    uint32_t offset = 0;
    uint32_t length = 0;
    int32_t kind = undetermined;

    // The token's characters, cut at the end of its text; empty without a text.
    std::string_view chars() const;
    // Whether the token's characters are the given text; a token without a text equals no text.
    bool equals(std::string_view other) const;
};

using wkt_token_list = std::vector<wkt_token>;

// Tokens that refer to process-wide texts, for writing.
const wkt_token& comma_token();
const wkt_token& open_quote_token();
const wkt_token& close_quote_token();
// A quotation mark inside a quoted text.
const wkt_token& quote_mark_token();
const wkt_token& open_parenthesis_token();
const wkt_token& close_parenthesis_token();
const wkt_token& open_square_token();
const wkt_token& close_square_token();

// The tokens' characters one after another.
std::string join_tokens(const wkt_token_list& tokens);

} // namespace Vek::geo2::wkt
