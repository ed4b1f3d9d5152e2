#include "core/text/StringFunctions.h"

#include "platform/mfc/NativePath.h"

#include <algorithm>
#include <cctype>
#include <locale>

namespace
{
// Upper-cases through the global locale's ctype facet, fetched once per call of a public function.
template <typename Char> class UpperCase;

template <> class UpperCase<char>
{
public:
    UpperCase() : m_ctype(std::use_facet<std::ctype<char>>(std::locale())) {}
    char operator()(char c) const { return m_ctype.toupper(c); }

private:
    const std::ctype<char>& m_ctype;
};

template <> class UpperCase<char16_t>
{
public:
    UpperCase() : m_ctype(std::use_facet<std::ctype<wchar_t>>(std::locale())) {}
    char16_t operator()(char16_t c) const
    {
        const wchar_t upper = m_ctype.toupper(static_cast<wchar_t>(c));
        return (upper >= 0 && upper <= 0xFFFF) ? static_cast<char16_t>(upper) : c;
    }

private:
    const std::ctype<wchar_t>& m_ctype;
};

template <typename Char>
bool SameText(std::basic_string_view<Char> a, std::basic_string_view<Char> b, bool ignoreCase)
{
    if (a.size() != b.size())
        return false;
    if (!ignoreCase)
        return a == b;
    const UpperCase<Char> upper;
    return std::equal(a.begin(), a.end(), b.begin(), [&](Char x, Char y) { return upper(x) == upper(y); });
}

template <typename Char>
bool EndsWith(std::basic_string_view<Char> text, std::basic_string_view<Char> suffix, bool ignoreCase)
{
    return text.size() >= suffix.size() &&
           SameText(text.substr(text.size() - suffix.size()), suffix, ignoreCase);
}

template <typename Char>
void ReplaceAllIn(std::basic_string<Char>& s, std::basic_string_view<Char> what,
                  std::basic_string_view<Char> with)
{
    if (what.empty())
        return;
    for (size_t pos = s.find(what); pos != std::basic_string<Char>::npos;
         pos = s.find(what, pos + with.size()))
        s.replace(pos, what.size(), with);
}

template <typename Char>
bool ReplaceEnding(std::basic_string<Char>& s, std::basic_string_view<Char> ending,
                   std::basic_string_view<Char> replacement)
{
    if (!EndsWith(std::basic_string_view<Char>(s), ending, true))
        return false;
    if (!ending.empty())
        s.replace(s.size() - ending.size(), ending.size(), replacement);
    return true;
}

template <typename Char> bool IsSpace(Char c);
template <> bool IsSpace(char c)
{
    return std::isspace(c, std::locale());
}
template <> bool IsSpace(char16_t c)
{
    return std::isspace(static_cast<wchar_t>(c), std::locale());
}

template <typename Char>
std::basic_string<Char> SlashPath(const std::basic_string<Char>& path, bool trailingSlash)
{
    auto first = std::find_if_not(path.begin(), path.end(), IsSpace<Char>);
    auto last = std::find_if_not(path.rbegin(), std::make_reverse_iterator(first), IsSpace<Char>).base();
    std::basic_string<Char> result(first, last);
    if (result.empty())
        return result;
    result = Vek::platform::ForwardSlashes(std::move(result));
    const bool endsWithSlash = result.back() == Char('/');
    if (trailingSlash && !endsWithSlash)
        result += Char('/');
    else if (!trailingSlash && endsWithSlash)
        result.pop_back();
    return result;
}

template <typename Char>
std::basic_string<Char> AppendComponent(const std::basic_string<Char>& base,
                                        const std::basic_string<Char>& name)
{
    if (base.empty())
        return name;
    if (EndsWith(std::basic_string_view<Char>(base), std::basic_string_view<Char>(name), true))
        return base;
    if (Vek::platform::IsPathSeparator(base.back()))
        return base + name;
    const Char separator = base.find(Char('\\')) != std::basic_string<Char>::npos ? Char('\\') : Char('/');
    return base + separator + name;
}

std::string Filtered(std::string_view text, bool removeSpace, bool removePunctuation)
{
    const auto& ctype = std::use_facet<std::ctype<char>>(std::locale());
    std::string result;
    result.reserve(text.size());
    for (const char c : text)
    {
        if ((removeSpace && ctype.is(std::ctype_base::space, c)) ||
            (removePunctuation && ctype.is(std::ctype_base::punct, c)))
            continue;
        result += c;
    }
    return result;
}
} // namespace

std::string StringLeft(const std::string& s, size_t n)
{
    return n < s.size() ? s.substr(0, n) : s;
}

std::string StringRight(const std::string& s, size_t n)
{
    return n < s.size() ? s.substr(s.size() - n) : s;
}

std::string StringMid(const std::string& s, size_t pos, size_t n)
{
    return pos < s.size() ? s.substr(pos, n) : std::string();
}

std::string StringMid(const std::string& s, size_t pos)
{
    return pos < s.size() ? s.substr(pos) : std::string();
}

bool StringEquals(std::string_view a, std::string_view b, bool ignoreCase)
{
    return SameText(a, b, ignoreCase);
}

bool StringEqualsIgnoring(std::string_view a, std::string_view b, bool ignoreCase, bool removeSpace,
                          bool removePunctuation)
{
    return StringEquals(Filtered(a, removeSpace, removePunctuation),
                        Filtered(b, removeSpace, removePunctuation), ignoreCase);
}

bool StringContains(std::string_view text, std::string_view search, bool ignoreCase)
{
    if (!ignoreCase)
        return text.find(search) != std::string_view::npos;
    const UpperCase<char> upper;
    return std::search(text.begin(), text.end(), search.begin(), search.end(),
                       [&](char x, char y) { return upper(x) == upper(y); }) != text.end() ||
           search.empty();
}

bool StringContainsList(std::string_view text, const std::vector<std::string>& list, bool all,
                        bool ignoreCase)
{
    const auto contains = [&](const std::string& item) { return StringContains(text, item, ignoreCase); };
    return all ? std::all_of(list.begin(), list.end(), contains)
               : std::any_of(list.begin(), list.end(), contains);
}

bool StringStartsWith(std::string_view text, std::string_view prefix, bool ignoreCase)
{
    return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix, ignoreCase);
}

bool StringStartsWithAny(std::string_view text, const std::vector<std::string>& list, bool ignoreCase)
{
    return std::any_of(list.begin(), list.end(),
                       [&](const std::string& prefix) { return StringStartsWith(text, prefix, ignoreCase); });
}

bool StringEndsWith(std::string_view text, std::string_view suffix, bool ignoreCase)
{
    return EndsWith(text, suffix, ignoreCase);
}

bool StringEndsWithAny(std::string_view text, const std::vector<std::string>& list, bool ignoreCase)
{
    return std::any_of(list.begin(), list.end(),
                       [&](const std::string& suffix)
                       { return EndsWith(text, std::string_view(suffix), ignoreCase); });
}

void ReplaceAll(std::string& s, std::string_view what, std::string_view with)
{
    ReplaceAllIn(s, what, with);
}

void ReplaceAll(std::u16string& s, std::u16string_view what, std::u16string_view with)
{
    ReplaceAllIn(s, what, with);
}

bool ReplaceEndingIgnoreCase(std::string& s, std::string_view ending, std::string_view replacement)
{
    return ReplaceEnding(s, ending, replacement);
}

bool ReplaceEndingIgnoreCase(std::u16string& s, std::u16string_view ending, std::u16string_view replacement)
{
    return ReplaceEnding(s, ending, replacement);
}

std::string ToSlashPath(const std::string& path, bool trailingSlash)
{
    return SlashPath(path, trailingSlash);
}

std::u16string ToSlashPathW(const std::u16string& path, bool trailingSlash)
{
    return SlashPath(path, trailingSlash);
}

std::string AppendPathComponent(const std::string& base, const std::string& name)
{
    return AppendComponent(base, name);
}

std::u16string AppendPathComponentW(const std::u16string& base, const std::u16string& name)
{
    return AppendComponent(base, name);
}

std::string ToLower(const std::string& s)
{
    std::string result(s);
    for (char& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

std::u16string ToLower(const std::u16string& s)
{
    std::u16string result(s);
    for (char16_t& c : result)
        if (c <= 0xFF)
            c = static_cast<char16_t>(std::tolower(c));
    return result;
}

std::string SeparateLettersAndDigits(const std::string& s)
{
    enum class Kind
    {
        Other,
        Letter,
        Digit
    };
    std::string result;
    result.reserve(s.size() + s.size() / 2);
    Kind previous = Kind::Other;
    for (const char c : s)
    {
        const auto u = static_cast<unsigned char>(c);
        const Kind kind = std::isalpha(u) ? Kind::Letter : std::isdigit(u) ? Kind::Digit : Kind::Other;
        if (kind != Kind::Other && previous != Kind::Other && kind != previous)
            result += ' ';
        result += c;
        previous = kind;
    }
    return result;
}

std::vector<std::string> SplitWords(const std::string& s)
{
    const std::string text = SeparateLettersAndDigits(s);
    std::vector<std::string> words;
    size_t start = 0;
    for (size_t pos; (pos = text.find_first_of(" _-", start)) != std::string::npos; start = pos + 1)
        words.push_back(text.substr(start, pos - start));
    words.push_back(text.substr(start));
    return words;
}

std::string WildcardToRegex(const std::string& pattern)
{
    const std::string_view source = pattern.empty() ? std::string_view("*") : std::string_view(pattern);
    std::string regex;
    regex.reserve(source.size() * 2);
    for (const char c : source)
    {
        if (c == '?')
            regex += '.';
        else if (c == '*')
            regex += ".*";
        else
        {
            if (std::string_view("\\^.$|()[]+/").find(c) != std::string_view::npos)
                regex += '\\';
            regex += c;
        }
    }
    return regex;
}
