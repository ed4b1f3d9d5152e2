/*
 * Works on whole texts without building a tree. compact_wkt leaves the splitting to the lexer and
 * joins what it returns, while the next two functions walk the bytes themselves and track quotes
 * with flags. The sphere test reads two numbers out of a PROJ string through one shared helper.
 */
#include "geo2/wkt/wkt_text_functions.h"

#include "geo2/wkt/wkt_characters.h"
#include "geo2/wkt/wkt_lexer.h"

#include <charconv>
#include <optional>
#include <sstream>

namespace Vek::geo2::wkt
{
namespace
{
// The number of a "+key=value" word of a PROJ string; none when the key is absent or its value no number.
std::optional<double> proj_string_number(const std::string& text, const std::string& key)
{
    std::istringstream words(text);
    // The "=" in the prefix keeps key "a" from matching "+alpha=1".
    const std::string prefix = "+" + key + "=";
    for (std::string word; words >> word;)
        if (word.starts_with(prefix))
        {
            double x = 0.0;
            const char* end = word.data() + word.size();
            const auto [at, fault] = std::from_chars(word.data() + prefix.size(), end, x);
            // The number must fill the rest of the word: "+a=6370997" is read, "+a=6370997m" is
            // not. After a failure the loop goes on to later words with the same key.
            if (fault == std::errc() && at == end)
                return x;
        }
    return std::nullopt;
}
} // namespace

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
        // Applies inside quotes as well. The cast is needed because char may be signed, which
        // would make such bytes negative.
        if (static_cast<unsigned char>(c) >= 128)
            continue;
        // A quote of one sort inside the other is plain text, so the apostrophe in "Cote d'Or"
        // opens nothing. A doubled mark closes and reopens at once.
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
            // The separator goes in only when a new run starts after earlier output, so "WGS 84"
            // gives WGS_84 with no underscore at either end.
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

bool proj_string_is_sphere(const std::string& text)
{
    const std::optional<double> a = proj_string_number(text, "a");
    const std::optional<double> b = proj_string_number(text, "b");
    return a && b && *a == *b;
}

} // namespace Vek::geo2::wkt
