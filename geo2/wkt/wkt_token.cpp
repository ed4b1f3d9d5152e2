/*
 * Gives tokens their characters and supplies the fixed punctuation tokens used for writing. A
 * token only points into a string, so the punctuation tokens point into two static strings, built
 * on first use, and copies of them can be put in any list. Joining concatenates the characters in
 * list order and adds nothing between them.
 */
#include "geo2/wkt/wkt_token.h"

namespace Vek::geo2::wkt
{
namespace
{
// Function-local so that tokens made while other translation units initialise find them built.
const std::string& comma_and_quote()
{
    static const std::string text = ",\"";
    return text;
}

const std::string& brackets()
{
    // The bracket tokens below address this text by position, 0 to 3, so its order must not
    // change.
    static const std::string text = "()[]";
    return text;
}
} // namespace

std::string_view wkt_token::chars() const
{
    // The offset test also keeps substr from throwing, which it does for an offset past the end.
    if (!text || offset >= text->size())
        return {};
    return std::string_view(*text).substr(offset, length);
}

bool wkt_token::equals(std::string_view other) const
{
    // The pointer test tells a token without a text from an empty one: only the latter equals "".
    return text && chars() == other;
}

const wkt_token& comma_token()
{
    static const wkt_token token{&comma_and_quote(), 0, 1, comma};
    return token;
}

const wkt_token& open_quote_token()
{
    static const wkt_token token{&comma_and_quote(), 1, 1, open_quote};
    return token;
}

const wkt_token& close_quote_token()
{
    static const wkt_token token{&comma_and_quote(), 1, 1, close_quote};
    return token;
}

const wkt_token& quote_mark_token()
{
    // The same character as the opening and closing quotes, but with the kind of quoted content,
    // so it does not read as a delimiter.
    static const wkt_token token{&comma_and_quote(), 1, 1, quoted_text};
    return token;
}

const wkt_token& open_parenthesis_token()
{
    static const wkt_token token{&brackets(), 0, 1, open_bracket};
    return token;
}

const wkt_token& close_parenthesis_token()
{
    static const wkt_token token{&brackets(), 1, 1, close_bracket};
    return token;
}

const wkt_token& open_square_token()
{
    static const wkt_token token{&brackets(), 2, 1, open_bracket};
    return token;
}

const wkt_token& close_square_token()
{
    static const wkt_token token{&brackets(), 3, 1, close_bracket};
    return token;
}

std::string join_tokens(const wkt_token_list& tokens)
{
    // Lengths are summed first so that the result is allocated once.
    size_t total = 0;
    for (const wkt_token& token : tokens)
        total += token.chars().size();
    std::string result;
    result.reserve(total);
    for (const wkt_token& token : tokens)
        result += token.chars();
    return result;
}

} // namespace Vek::geo2::wkt
