#include "nmea/Nmea0183.h"

#include "core/encoding/crc.h"
#include "core/encoding/sentence_checksum.h"
#include "nmea/FieldScan.h"
#include "nmea/NmeaTables.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

using namespace Vek::nmea;

IMPLEMENT_DYNAMIC(CNmea0183, CObject)

namespace
{
bool IsDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The top bit of each byte of word that is a comma; exact, as no carry crosses a byte.
uint64_t Commas(uint64_t word)
{
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    const uint64_t w = word ^ 0x2C2C2C2C2C2C2C2Cull;
    return ~(((w & kLow7) + kLow7) | w | kLow7);
}

int HexDigit(char c)
{
    if (IsDecimalDigit(c))
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}
} // namespace

CNmea0183::CNmea0183(int checkChecksum) : m_bCheckChecksum(checkChecksum) {}

CNmea0183::~CNmea0183()
{
    Clear();
}

int CNmea0183::Parse(const CString& text)
{
    return Parse(text.GetString(), text.GetLength());
}

int CNmea0183::Parse(const char* text)
{
    return Parse(text, text ? static_cast<int>(std::strlen(text)) : 0);
}

// Exactly count bytes, zero bytes included; the buffers of the previous sentence are reused.
int CNmea0183::Parse(const char* data, int count)
{
    Clear();
    if (data && count > 0)
        Store(data, count);
    if (IsFramed())
    {
        IdentifyTalker();
        IdentifySentence();
    }
    return m_nSentenceKind;
}

int CNmea0183::Parse(const CByteArray& bytes)
{
    return Parse(reinterpret_cast<const char*>(bytes.GetData()), static_cast<int>(bytes.GetSize()));
}

void CNmea0183::Store(const char* data, int count)
{
    const void* dollar = ::memrchr(data, '$', static_cast<size_t>(count));
    const int from = dollar ? static_cast<int>(static_cast<const char*>(dollar) - data) : 0;
    const int n = count - from;
    char* text = m_text.GetBufferSetLength(n);
    std::memcpy(text, data + from, static_cast<size_t>(n));
    if (static_cast<int>(m_commas.size()) < n)
        m_commas.resize(static_cast<size_t>(n));
    int* commas = m_commas.data();
    int k = 0;
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        uint64_t word = 0;
        std::memcpy(&word, text + i, sizeof word);
        if constexpr (std::endian::native == std::endian::big)
            word = __builtin_bswap64(word);
        for (uint64_t hits = Commas(word); hits != 0; hits &= hits - 1)
            commas[k++] = i + std::countr_zero(hits) / 8;
    }
    for (; i < n; ++i)
    {
        commas[k] = i;
        k += text[i] == ',';
    }
    m_nCommas = k;
    for (int j = k > 0 ? commas[k - 1] + 1 : 0; j < n && m_tailEnd < 0; ++j)
        if (text[j] == '*' || text[j] == '\n')
            m_tailEnd = j;
    const void* star = ::memrchr(text, '*', static_cast<size_t>(n));
    m_lastStar = star ? static_cast<int>(static_cast<const char*>(star) - text) : -1;
    if (m_lastStar > 0)
        m_starXor =
            Vek::encoding::NmeaChecksum(std::string_view(text + 1, static_cast<size_t>(m_lastStar - 1)));
}

int CNmea0183::FindComma(int pos) const
{
    const int* commas = m_commas.data();
    const int* comma = std::lower_bound(commas, commas + m_nCommas, pos);
    return comma == commas + m_nCommas ? -1 : *comma;
}

bool CNmea0183::IsFramed() const
{
    const int n = m_text.GetLength();
    const std::string& text = m_text.str();
    return n >= 8 && text[0] == '$' && text[n - 2] == '\r' && text[n - 1] == '\n';
}

// A sentence without a readable checksum fails unless checking is off. The usual two hex digits before the
// line end are compared with the XOR that Parse took; any other form is read as the shared test reads it.
bool CNmea0183::IsChecksumValid() const
{
    if (!m_bCheckChecksum)
        return true;
    if (m_lastStar > 0 && (m_text.str().front() == '$' || m_text.str().front() == '!'))
    {
        const char* digits = m_text.GetString() + m_lastStar + 1;
        const int high = HexDigit(digits[0]);
        const int low = high < 0 ? -1 : HexDigit(digits[1]);
        if (low >= 0 && HexDigit(digits[2]) < 0)
            return static_cast<unsigned>(high * 16 + low) == m_starXor;
    }
    return CheckNmeaChecksum(m_text);
}

bool CNmea0183::IsSentence(const CString& formatter) const
{
    const int comma = FindComma(0);
    const int n = formatter.GetLength();
    if (comma < 0 || comma < n)
        return false;
    return std::string_view(m_text.str()).substr(static_cast<size_t>(comma - n), static_cast<size_t>(n)) ==
           formatter.str();
}

char CNmea0183::GetChar(int index) const
{
    const int n = m_text.GetLength();
    if (n == 0 || index >= n)
        return 0;
    return m_text.str()[static_cast<size_t>(index < 0 ? n - 1 : index)];
}

void CNmea0183::Clear()
{
    m_text.Empty();
    m_nCommas = 0;
    m_tailEnd = -1;
    m_lastStar = -1;
    m_starXor = 0;
    m_nTalkerKind = 0;
    m_nSentenceKind = 0;
    m_nAisMessageId = -1;
    m_nTalkerNumber = -1;
}

void CNmea0183::Copy(const CNmea0183& other)
{
    m_text = other.m_text;
    m_nTalkerKind = other.m_nTalkerKind;
    m_nSentenceKind = other.m_nSentenceKind;
    m_nAisMessageId = other.m_nAisMessageId;
    m_nTalkerNumber = other.m_nTalkerNumber;
    m_bCheckChecksum = other.m_bCheckChecksum;
    m_commas = other.m_commas;
    m_nCommas = other.m_nCommas;
    m_tailEnd = other.m_tailEnd;
    m_lastStar = other.m_lastStar;
    m_starXor = other.m_starXor;
}

void CNmea0183::IdentifyTalker()
{
    const int comma = FindComma(0);
    // Receivers send "$PTNL,GGK,...": the PT talker, whose sentence is named behind its first comma,
    // just as in the lower-case form that the talker table finds.
    if (GetChar(1) == 'P' && (comma == 5 || comma == 6 || comma == 7) &&
        m_text.str().compare(0, 6, "$PTNL,") != 0)
    {
        m_nTalkerKind = kTalkerProprietary;
        return;
    }
    const char first = GetChar(1);
    const char second = GetChar(2);
    const char key[2] = {first, second};
    m_nTalkerKind = LookUp(TalkerTable(), std::string_view(key, 2));
    if (m_nTalkerKind == kTalkerNumbered)
    {
        const int next = comma < 0 ? -1 : FindComma(comma + 1);
        if (next >= 0)
        {
            // As atoi: what the field starts with, and a 0 only from the field "0" itself.
            int number = 0;
            if (Scan(m_text.GetString() + comma + 1, "%d", {&number}) != 1)
                number = 0;
            const bool zeroText = next == comma + 2 && m_text[comma + 1] == '0';
            m_nTalkerNumber = number == 0 && !zeroText ? -1 : number;
        }
    }
    else if (m_nTalkerKind == kTalkerNone && IsDecimalDigit(first) && IsDecimalDigit(second))
    {
        m_nTalkerKind = kTalkerNumbered;
        m_nTalkerNumber = (first - '0') * 10 + (second - '0');
    }
}

void CNmea0183::IdentifySentence()
{
    const int start = m_nTalkerKind == kTalkerProprietary ? 2 : m_nTalkerKind == kTalkerPT ? 6 : 3;
    const int comma = FindComma(start);
    if (comma < 0)
        return;
    const std::string_view formatter =
        std::string_view(m_text.str()).substr(static_cast<size_t>(start), static_cast<size_t>(comma - start));
    m_nSentenceKind = LookUp(SentenceTable(), formatter);
    if (m_nSentenceKind == kSentenceAIS)
    {
        int first = 0;
        int end = 0;
        unsigned id = 0;
        if (GetFieldBounds(0, first, end) > 0 && Scan(m_text.GetString() + first + 1, "%X", {&id}) == 1)
            m_nAisMessageId = static_cast<int>(id);
    }
    else if (m_nSentenceKind == kSentenceNone)
    {
        if (m_nTalkerKind == kTalkerNone && m_text.GetLength() > 12 &&
            m_text.str().compare(1, 5, "ADQ1,") == 0)
            m_nSentenceKind = kSentenceADQ1;
        else if (m_nTalkerKind == kTalkerPT && m_text.Find("PTPSR") >= 0)
            m_nSentenceKind = kSentenceTPSR;
    }
}
