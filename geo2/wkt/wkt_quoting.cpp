/*
 * Converts between a value and its written form, where a quotation mark inside the value stands
 * doubled. Escaping and then unescaping gives back the value, and the other two functions apply
 * the same rule without building the converted string: one compares character by character, the
 * other emits tokens that point into the value.
 */
#include "geo2/wkt/wkt_quoting.h"

namespace Vek::geo2::wkt
{

std::string escape_quotes(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (char c : text)
    {
        result += c;
        if (c == '"')
            result += c;
    }
    return result;
}

std::string unescape_quotes(std::string_view written)
{
    std::string result;
    result.reserve(written.size());
    for (size_t i = 0; i < written.size(); ++i)
    {
        result += written[i];
        // Skips the second mark of a pair, so four marks in a row become two; a single unpaired
        // mark is kept.
        if (written[i] == '"' && i + 1 < written.size() && written[i + 1] == '"')
            ++i;
    }
    return result;
}

bool quoted_text_equals(std::string_view written, std::string_view value)
{
    size_t i = 0;
    for (char c : value)
    {
        if (i >= written.size() || written[i] != c)
            return false;
        i += (c == '"' && i + 1 < written.size() && written[i + 1] == '"') ? 2 : 1;
    }
    // Written text left over after the last value character means the two differ.
    return i == written.size();
}

void append_quoted_tokens(const std::string& value, wkt_token_list& tokens)
{
    tokens.push_back(open_quote_token());
    size_t start = 0;
    for (;;)
    {
        const size_t mark = value.find('"', start);
        const size_t end = mark == std::string::npos ? value.size() : mark;
        // The start == 0 case gives an empty value one empty text token. For a"b the tokens are
        // the opening quote, a, two marks, b and the closing quote.
        if (end > start || start == 0)
            tokens.push_back(
                {&value, static_cast<uint32_t>(start), static_cast<uint32_t>(end - start), quoted_text});
        if (mark == std::string::npos)
            break;
        tokens.push_back(quote_mark_token());
        tokens.push_back(quote_mark_token());
        start = mark + 1;
    }
    tokens.push_back(close_quote_token());
}

} // namespace Vek::geo2::wkt
