#include "core/encoding/codepage_conversion.h"

#include "core/encoding/utf_codec.h"

#include <algorithm>
#include <array>

namespace Vek
{

namespace
{
// Bytes 80..9F of Windows-1252 as the WHATWG Encoding Standard indexes them; the unassigned
// positions keep the C1 control of their own value so that every byte survives a round trip.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t cp1252_char(char byte)
{
    const auto b = static_cast<unsigned char>(byte);
    return (b >= 0x80 && b < 0xA0) ? kCp1252High[b - 0x80] : b;
}
} // namespace

std::string latin1_to_utf8(const std::string& text)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (const char c : text)
        utf::append_utf8(out, static_cast<unsigned char>(c));
    return out;
}

std::string utf8_to_latin1(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    // The whole text is decoded before a character above FF is refused, so that a malformed form later in
    // the text reports its own error.
    bool outsideLatin1 = false;
    for (size_t pos = 0; pos < text.size();)
    {
        const char32_t value = utf::read_utf8_char(text, pos);
        outsideLatin1 |= value > 0xFF;
        if (value != 0)
            out += static_cast<char>(value);
    }
    if (outsideLatin1)
        throw utf_encoding_error();
    return out;
}

std::u16string cp1252_to_wide(const std::string& text)
{
    std::u16string out;
    out.reserve(text.size());
    for (const char c : text)
        out += cp1252_char(c);
    return out;
}

std::string cp1252_to_utf8(const std::string& text)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (const char c : text)
        utf::append_utf8(out, cp1252_char(c));
    return out;
}

std::string utf8_to_cp1252(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();)
    {
        const char32_t value = utf::read_utf8_char(text, pos);
        if (value == 0)
            continue;
        if (value < 0x80 || (value >= 0xA0 && value <= 0xFF))
        {
            out += static_cast<char>(value);
            continue;
        }
        const auto found = std::find(kCp1252High.begin(), kCp1252High.end(), value);
        if (found != kCp1252High.end())
            out += static_cast<char>(0x80 + (found - kCp1252High.begin()));
    }
    return out;
}

} // namespace Vek
