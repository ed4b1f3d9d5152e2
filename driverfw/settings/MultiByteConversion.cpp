/*
 * Converts text by reading the source one character at a time and handing each to a sink that
 * encodes it for the target. ForEachUtf8 and ForEachUtf16 are the readers and AppendInCodePage
 * writes a character in the chosen code page, while Windows-1252 sources go through the library's
 * whole-text conversion. Between Windows-1252 and UTF-8, pure ASCII text is copied without
 * decoding, since its bytes are the same in both.
 */
#include "driverfw/settings/MultiByteConversion.h"

#include "core/encoding/codepage_conversion.h"
#include "core/encoding/utf_codec.h"
#include "core/encoding/utf_errors.h"

#include <algorithm>
#include <string_view>

namespace
{
constexpr char kDefaultChar = '?';
constexpr char32_t kReplacementChar = 0xFFFD;

bool IsAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

int Resolved(int codePage)
{
    return codePage == CP_ACP || codePage == CP_THREAD_ACP ? CP_WINDOWS_1252 : codePage;
}

bool IsKnown(int codePage)
{
    return codePage == CP_WINDOWS_1252 || codePage == CP_LATIN1 || codePage == CP_UTF8;
}

// The Windows-1252 byte of a character, or the default character when the code page lacks it.
char Cp1252Byte(char32_t c)
{
    // Outside 0x80 to 0x9F a Windows-1252 byte has the same number as its Unicode character.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    // Built once, on first use: the characters of bytes 0x80 to 0x9F in byte order, so an index
    // plus 0x80 is the byte. The euro sign U+20AC stands at index 0 and gives 0x80.
    static const std::u16string high = []
    {
        std::string bytes;
        for (int b = 0x80; b < 0xA0; ++b)
            bytes += static_cast<char>(b);
        return Vek::cp1252_to_wide(bytes);
    }();
    // A character above 0xFFFF must not reach the search, as the cast would cut it to another one:
    // U+120AC would be found as U+20AC.
    const auto position = c <= 0xFFFF ? high.find(static_cast<char16_t>(c)) : std::u16string::npos;
    return position == std::u16string::npos ? kDefaultChar : static_cast<char>(0x80 + position);
}

void AppendInCodePage(std::string& out, char32_t c, int codePage)
{
    if (codePage == CP_UTF8)
        Vek::utf::append_utf8(out, c);
    else if (codePage == CP_LATIN1)
        out += c <= 0xFF ? static_cast<char>(c) : kDefaultChar;
    else
        out += Cp1252Byte(c);
}

// Each character of UTF-8 text. Strict reading raises Vek::utf_conversion_error for malformed text; lenient
// reading gives U+FFFD for each byte that starts no valid character.
template <class Sink> void ForEachUtf8(std::string_view text, bool strict, Sink sink)
{
    for (size_t pos = 0; pos < text.size();)
    {
        const size_t start = pos;
        try
        {
            sink(Vek::utf::read_utf8_char(text, pos));
        }
        catch (const Vek::utf_conversion_error&)
        {
            if (strict)
                throw Vek::utf_conversion_error("bad conversion");
            // Wherever the failed read left pos, reading resumes one byte after start, so the loop
            // advances and a valid character right behind the bad byte is still found.
            pos = start + 1;
            sink(kReplacementChar);
        }
    }
}

// Each character of UTF-16 text; a surrogate without its partner gives U+FFFD.
template <class Sink> void ForEachUtf16(std::u16string_view text, Sink sink)
{
    for (size_t pos = 0; pos < text.size(); ++pos)
    {
        const char32_t unit = text[pos];
        if (unit < 0xD800 || unit > 0xDFFF)
            sink(unit);
        else if (unit < 0xDC00 && pos + 1 < text.size() && text[pos + 1] >= 0xDC00 && text[pos + 1] <= 0xDFFF)
        {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600. The extra step of pos then skips the second half.
            sink(0x10000 + ((unit - 0xD800) << 10) + (text[pos + 1] - 0xDC00));
            ++pos;
        }
        else
            sink(kReplacementChar);
    }
}
} // namespace

std::string MultiByteToUtf8(const CString& text)
{
    if (IsAscii(text.str()))
        return text.str();
    return Vek::cp1252_to_utf8(text.str());
}

CString Utf8ToMultiByte(const std::string& text)
{
    if (IsAscii(text))
        return CString(text.c_str());
    std::string out;
    out.reserve(text.size());
    ForEachUtf8(text, true, [&](char32_t c) { AppendInCodePage(out, c, CP_WINDOWS_1252); });
    return CString(std::move(out));
}

std::u16string MultiByteToWide(const CString& text, int codePage)
{
    codePage = Resolved(codePage);
    // Building the view from the plain pointer is what ends the text at its first zero.
    const std::string_view bytes(text.GetString());
    std::u16string out;
    if (codePage == CP_WINDOWS_1252)
        out = Vek::cp1252_to_wide(std::string(bytes));
    else if (codePage == CP_LATIN1)
        for (const char c : bytes)
            out += static_cast<unsigned char>(c);
    else if (codePage == CP_UTF8)
        ForEachUtf8(bytes, false, [&](char32_t c) { Vek::utf::append_utf16(out, c); });
    return out;
}

CString WideToMultiByte(const std::u16string& text, int codePage)
{
    codePage = Resolved(codePage);
    // Tested up front because AppendInCodePage treats a code page it does not know as
    // Windows-1252.
    if (!IsKnown(codePage))
        return CString();
    const std::u16string_view units(text.c_str());
    std::string out;
    out.reserve(units.size());
    ForEachUtf16(units, [&](char32_t c) { AppendInCodePage(out, c, codePage); });
    return CString(std::move(out));
}
