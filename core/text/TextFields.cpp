#include "core/text/TextFields.h"

#include <algorithm>
#include <string_view>

namespace
{
constexpr const char* kWhiteSpace = " \t\n\v\f\r";

// Calls field for every text between separators (any character of the set), the last one running to the end.
template <typename Field> void ForEachField(std::string_view text, std::string_view separators, Field&& field)
{
    size_t begin = 0;
    for (;;)
    {
        const size_t end = text.find_first_of(separators, begin);
        field(text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
        if (end == std::string_view::npos)
            return;
        begin = end + 1;
    }
}

std::vector<std::string> SplitAll(const std::string& text, std::string_view separators)
{
    std::vector<std::string> fields;
    if (!text.empty())
        ForEachField(text, separators, [&](std::string_view f) { fields.emplace_back(f); });
    return fields;
}
} // namespace

int SplitText(const char* text, CStringArray& out, char separator, bool skipEmpty)
{
    out.RemoveAll();
    if (!text || !*text)
        return 0;
    ForEachField(text, std::string_view(&separator, 1),
                 [&](std::string_view f)
                 {
                     if (!skipEmpty || !f.empty())
                         out.Add(CString(f));
                 });
    return static_cast<int>(out.GetSize());
}

int SplitTextAnyOf(const char* text, CStringArray& out, const CString& separators, bool keepEmpty, bool trim)
{
    out.RemoveAll();
    CString trimmed(text);
    if (trim)
        trimmed.Trim();
    if (trimmed.IsEmpty())
        return 0;
    if (separators.IsEmpty())
    {
        out.Add(trimmed);
        return 1;
    }
    // A separator behind the text closes the last field, so every field ends at a separator.
    const std::string rest = trimmed.str() + separators[0];
    const std::string& set = separators.str();
    size_t begin = 0;
    for (;;)
    {
        const size_t b = rest.find_first_of(set, begin);
        if (b == std::string::npos)
            break;
        if (keepEmpty || b > begin)
            out.Add(CString(std::string_view(rest).substr(begin, b - begin)));
        if (b == rest.size() - 1)
            break;
        begin = b + 1;
        if (trim)
            begin = std::min(rest.find_first_not_of(kWhiteSpace, begin), rest.size());
    }
    return static_cast<int>(out.GetSize());
}

std::vector<std::string> SplitString(const std::string& text, char separator)
{
    return SplitAll(text, std::string_view(&separator, 1));
}

std::vector<std::string> SplitStringAnyOf(const std::string& text, const std::string& separators)
{
    return SplitAll(text, separators);
}

CString NthField(const CString& text, int index, char separator)
{
    CString found;
    int n = 0;
    ForEachField(text.str(), std::string_view(&separator, 1),
                 [&](std::string_view f)
                 {
                     if (n++ == index)
                         found = CString(f);
                 });
    return found;
}

CString TextBetween(const CString& text, char open, char close)
{
    const int first = text.Find(open);
    const int last = text.Find(close);
    if (first < 0 || last <= first)
        return CString();
    return text.Mid(first + 1, last - first - 1);
}

void StringArrayToVector(const CStringArray& from, std::vector<std::string>& to)
{
    to.clear();
    to.reserve(static_cast<size_t>(from.GetSize()));
    for (INT_PTR i = 0; i < from.GetSize(); ++i)
        to.push_back(from[i].str());
}

void VectorToStringArray(const std::vector<std::string>& from, CStringArray& to)
{
    to.RemoveAll();
    for (const std::string& s : from)
        to.Add(CString(s));
}
