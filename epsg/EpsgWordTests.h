// Substring and suffix tests of the EPSG name recognisers, over texts already brought to lower case.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace Vek::geo2
{
inline bool HasWord(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

inline bool HasAnyWord(std::string_view text, std::initializer_list<std::string_view> parts)
{
    for (std::string_view part : parts)
        if (HasWord(text, part))
            return true;
    return false;
}

inline bool EndsWithAny(std::string_view text, std::initializer_list<std::string_view> suffixes)
{
    for (std::string_view suffix : suffixes)
        if (text.ends_with(suffix))
            return true;
    return false;
}

inline std::string LowerCopy(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}
} // namespace Vek::geo2
