#include "core/encoding/sentence_checksum.h"

#include "core/encoding/crc.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace
{
constexpr uint32_t kCrc32Polynomial = 0xEDB88320u;

// Bytes are summed as their unsigned values so that the two hex digits are always the sum modulo 256.
uint8_t SumOf(std::string_view bytes)
{
    uint8_t sum = 0;
    for (unsigned char c : bytes)
        sum = static_cast<uint8_t>(sum + c);
    return sum;
}

std::string_view From(std::string_view text, int start)
{
    if (start <= 0)
        return text;
    return static_cast<size_t>(start) < text.size() ? text.substr(static_cast<size_t>(start))
                                                    : std::string_view();
}

// Writes the checksum digits of bytes into out (at least 9 characters) and returns their count.
int FormatChecksum(std::string_view bytes, int type, char* out)
{
    switch (type)
    {
    case kChecksumSum:
        return std::snprintf(out, 9, "%02X", static_cast<unsigned>(SumOf(bytes)));
    case kChecksumCrc16:
        return std::snprintf(out, 9, "%04X",
                             static_cast<unsigned>(Vek::encoding::kCrc16KermitEngine.Compute(bytes)));
    case kChecksumCrc32:
        return std::snprintf(out, 9, "%08X",
                             static_cast<unsigned>(Vek::encoding::kCrc32ZeroSeedEngine.Compute(bytes)));
    default:
        return std::snprintf(out, 9, "%02X", static_cast<unsigned>(Vek::encoding::NmeaChecksum(bytes)));
    }
}

bool IsBare(int type)
{
    return type == kChecksumSum || type == kChecksumCrc16;
}

template <typename Text> void Append(Text& text, std::string_view body, int start, int type)
{
    char digits[9];
    FormatChecksum(From(body, start), type, digits);
    if (!IsBare(type))
        text += '*';
    text += digits;
}
} // namespace

CString ChecksumText(const CString& text, int start, int type)
{
    char digits[9];
    const int n = FormatChecksum(From(text.str(), start), type, digits);
    return CString(digits, n);
}

void AppendChecksum(std::string& text, int start, int type)
{
    Append(text, text, start, type);
}

void AppendChecksumCString(CString& text, int start, int type)
{
    Append(text, text.str(), start, type);
}

bool CheckNmeaChecksum(const CString& sentence)
{
    const std::string& s = sentence.str();
    const size_t star = s.rfind('*');
    // '!' frames the encapsulated sentences (AIS); the checksum covers what follows either character.
    if (s.empty() || (s.front() != '$' && s.front() != '!') || star == std::string::npos)
        return false;
    // Read as scanf's "%X" would: leading blanks, an optional 0x, and whatever follows the digits ignored.
    const char* digits = s.c_str() + star + 1;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(digits, &end, 16);
    if (end == digits)
        return false;
    return value == Vek::encoding::NmeaChecksum(std::string_view(s).substr(1, star - 1));
}

uint32_t Crc32TableEntry(unsigned value)
{
    // A value beyond a byte keeps its upper bits through the steps, as the entry's callers expect.
    uint32_t entry = value;
    for (int bit = 0; bit < 8; ++bit)
        entry = (entry & 1u) ? (entry >> 1) ^ kCrc32Polynomial : entry >> 1;
    return entry;
}
