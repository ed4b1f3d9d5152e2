#include "geo2/wkt/wkt_text_functions.h"

#include "geo2/wkt/wkt_characters.h"
#include "geo2/wkt/wkt_lexer.h"

namespace Vek::geo2::wkt
{

std::string compact_wkt(const std::string& text)
{
    return join_tokens(layout_lexer().tokenize(text));
}

std::string strip_wkt_whitespace(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    bool in_double = false;
    bool in_single = false;
    for (char c : text)
    {
        if (static_cast<unsigned char>(c) >= 128)
            continue;
        if (c == '"' && !in_single)
            in_double = !in_double;
        else if (c == '\'' && !in_double)
            in_single = !in_single;
        else if (!in_double && !in_single && is_wkt_space(c))
            continue;
        result += c;
    }
    return result;
}

std::string quoted_words_identifier(const std::string& text)
{
    std::string result;
    bool quoted = false;
    bool in_run = false;
    for (char c : text)
    {
        if (c == '"' || c == '\'')
        {
            quoted = !quoted;
            in_run = false;
            continue;
        }
        if (!quoted)
            continue;
        if (is_wkt_letter(c) || is_wkt_digit(c))
        {
            if (!in_run && !result.empty())
                result += '_';
            result += c;
            in_run = true;
        }
        else
            in_run = false;
    }
    return result;
}

} // namespace Vek::geo2::wkt
