#include "driver/DecodableKeywords.h"

#include "driver/DecoderTypes.h"

#include <cctype>

namespace Vek::driver
{
bool IsDecodable(const DecoderRow& row)
{
    return row.IsPacketized() ? row.packetized.build != nullptr : row.HasStreamDecoder();
}

std::string DecodableKeywordList(std::string_view indent, std::size_t width)
{
    std::string text;
    std::string line(indent);
    for (const DecoderRow& row : DecoderTypes())
    {
        if (!IsDecodable(row))
            continue;
        if (line.size() > indent.size() && line.size() + 2 + row.keyword.size() > width)
        {
            text += line + ",\n";
            line = indent;
        }
        else if (line.size() > indent.size())
            line += ", ";
        line += row.keyword;
    }
    return text + line + '\n';
}

const DecoderRow* FindDecodableKeyword(std::string_view keyword, std::string& why)
{
    std::string upper(keyword);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const DecoderRow* row = FindDecoderRow(DecoderTypeOfKeyword(upper));
    if (!row)
    {
        why = "no sensor keyword";
        return nullptr;
    }
    if (!IsDecodable(*row))
    {
        why = "not decoded by this build";
        return nullptr;
    }
    return row;
}
} // namespace Vek::driver
