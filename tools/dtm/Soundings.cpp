#include "tools/dtm/Soundings.h"

#include "core/system/StandardOptions.h"

namespace Vek::tools::dtm
{
namespace
{
bool IsSeparator(char c)
{
    return c == ' ' || c == '\t' || c == ',' || c == '\r';
}

// The reason a field is no number, for the refusal's text.
std::string NotANumber(std::string_view field)
{
    return Quoted(field) + " is not a finite number";
}
} // namespace

std::string Quoted(std::string_view field)
{
    // Enough to recognise the field by; a field of a gigabyte would otherwise bury the screen.
    constexpr size_t kQuoted = 40;
    if (field.size() <= kQuoted)
        return "'" + std::string(field) + "'";
    return "'" + std::string(field.substr(0, kQuoted)) + "...' (" + std::to_string(field.size()) +
           " characters)";
}

std::vector<std::string_view> SplitFields(std::string_view line, size_t most)
{
    std::vector<std::string_view> fields;
    size_t at = 0;
    while (at < line.size() && fields.size() < most)
    {
        while (at < line.size() && IsSeparator(line[at]))
            ++at;
        const size_t start = at;
        while (at < line.size() && !IsSeparator(line[at]) && line[at] != '#')
            ++at;
        if (at > start)
            fields.push_back(line.substr(start, at - start));
        if (at < line.size() && line[at] == '#')
            break;
    }
    return fields;
}

Soundings ReadSoundings(std::string_view text)
{
    Soundings soundings;
    size_t number = 0;
    // Files written on Windows often open with a byte order mark, which is no part of the first sounding.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    for (size_t start = 0; start < text.size();)
    {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        // A fourth field is enough to refuse the line: the rest of it is never split.
        const std::vector<std::string_view> fields = SplitFields(line, 4);
        if (fields.empty())
            continue;
        if (fields.size() != 3)
        {
            soundings.refused.push_back(
                {number, (fields.size() > 3
                              ? std::string("more than three fields")
                              : std::to_string(fields.size()) + (fields.size() == 1 ? " field" : " fields")) +
                             " where a sounding has three, x y z"});
            continue;
        }
        double values[3] = {};
        bool whole = true;
        for (size_t i = 0; i < 3 && whole; ++i)
            if (!Vek::cli::ParseNumber(fields[i], values[i]))
            {
                soundings.refused.push_back({number, NotANumber(fields[i])});
                whole = false;
            }
        if (!whole)
            continue;
        soundings.x.push_back(values[0]);
        soundings.y.push_back(values[1]);
        soundings.z.push_back(values[2]);
        soundings.line.push_back(number);
    }
    return soundings;
}

bool ReadPosition(const std::vector<std::string_view>& fields, double& x, double& y, std::string& reason)
{
    if (fields.size() < 2)
    {
        reason = "no position: a line holds x y";
        return false;
    }
    for (size_t i = 0; i < 2; ++i)
        if (!Vek::cli::ParseNumber(fields[i], i == 0 ? x : y))
        {
            reason = NotANumber(fields[i]);
            return false;
        }
    return true;
}
} // namespace Vek::tools::dtm
