#include "driver/DecodableKeywords.h"

#include "driver/DecoderTypes.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace Vek::driver
{
namespace
{
constexpr std::string_view kNoKeyword = "no sensor keyword";
// More would read as the whole list, which --help gives.
constexpr size_t kMostSuggested = 4;

std::string Upper(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// The edits (a letter added, dropped, changed, or two neighbours swapped) that turn one text into the other.
size_t Edits(std::string_view a, std::string_view b)
{
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j)
        {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// The fewest edits from the word to the keyword or to one of its parts between underscores.
size_t EditsToKeyword(std::string_view word, std::string_view keyword)
{
    size_t fewest = Edits(word, keyword);
    for (size_t at = 0; at <= keyword.size();)
    {
        const size_t end = std::min(keyword.find('_', at), keyword.size());
        fewest = std::min(fewest, Edits(word, keyword.substr(at, end - at)));
        at = end + 1;
    }
    return fewest;
}

// The decodable keywords a user may have meant: those that hold the word or whose sensors' names do (a
// format's short name "PD0", a kind of sensor "ADCP"), else those a typing slip away.
std::vector<const DecoderRow*> Nearest(std::string_view word)
{
    const std::string upper = Upper(word);
    std::vector<const DecoderRow*> rows;
    if (upper.size() >= 2)
        for (const DecoderRow& row : DecoderTypes())
            if (IsDecodable(row) && (row.keyword.find(upper) != std::string_view::npos ||
                                     Upper(row.family).find(upper) != std::string::npos))
                rows.push_back(&row);
    if (!rows.empty())
        return rows;
    const size_t allowed = std::max<size_t>(1, upper.size() / 4);
    for (const DecoderRow& row : DecoderTypes())
        if (IsDecodable(row) && EditsToKeyword(upper, row.keyword) <= allowed)
            rows.push_back(&row);
    return rows;
}
} // namespace

bool IsDecodable(const DecoderRow& row)
{
    return row.IsPacketized() ? row.packetized.build != nullptr : row.HasStreamDecoder();
}

std::string DecodableKeywordList(std::string_view indent)
{
    size_t widest = 0;
    for (const DecoderRow& row : DecoderTypes())
        if (IsDecodable(row))
            widest = std::max(widest, row.keyword.size());
    std::string text;
    for (const DecoderRow& row : DecoderTypes())
        if (IsDecodable(row))
            text += std::string(indent) + std::string(row.keyword) +
                    std::string(widest + 2 - row.keyword.size(), ' ') + std::string(row.family) + '\n';
    return text;
}

const DecoderRow* FindDecodableKeyword(std::string_view keyword, std::string& why)
{
    const DecoderRow* row = FindDecoderRow(DecoderTypeOfKeyword(Upper(keyword)));
    if (!row)
    {
        why = kNoKeyword;
        const std::vector<const DecoderRow*> nearest = Nearest(keyword);
        for (size_t i = 0; i < nearest.size() && i < kMostSuggested; ++i)
            why += std::string(i == 0 ? "; the nearest: " : ", ") + std::string(nearest[i]->keyword) + " (" +
                   std::string(nearest[i]->family) + ")";
        if (nearest.size() > kMostSuggested)
            why += " and " + std::to_string(nearest.size() - kMostSuggested) + " more";
        return nullptr;
    }
    if (!IsDecodable(*row))
    {
        why = "not decoded by this build";
        return nullptr;
    }
    return row;
}

bool IsNoKeyword(std::string_view why)
{
    return why.starts_with(kNoKeyword);
}
} // namespace Vek::driver
