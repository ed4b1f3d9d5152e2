#include "nmea/Nmea0183.h"

#include "core/encoding/sentence_checksum.h"
#include "nmea/FieldScan.h"
#include "nmea/NmeaTables.h"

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
} // namespace

CNmea0183::CNmea0183(int checkChecksum) : m_bCheckChecksum(checkChecksum) {}

CNmea0183::~CNmea0183()
{
    Clear();
}

int CNmea0183::Parse(const CString& text)
{
    Clear();
    m_text = text;
    return ParseStored();
}

int CNmea0183::Parse(const char* text)
{
    Clear();
    m_text = text;
    return ParseStored();
}

// Exactly count bytes, zero bytes included; the buffer of the previous sentence is reused.
int CNmea0183::Parse(const char* data, int count)
{
    Clear();
    if (data && count > 0)
        std::memcpy(m_text.GetBufferSetLength(count), data, static_cast<size_t>(count));
    return ParseStored();
}

int CNmea0183::Parse(const CByteArray& bytes)
{
    return Parse(reinterpret_cast<const char*>(bytes.GetData()), static_cast<int>(bytes.GetSize()));
}

int CNmea0183::ParseStored()
{
    const int dollar = m_text.ReverseFind('$');
    if (dollar > 0)
        m_text.Delete(0, dollar);
    if (IsFramed())
    {
        IdentifyTalker();
        IdentifySentence();
    }
    return m_nSentenceKind;
}

bool CNmea0183::IsFramed() const
{
    const int n = m_text.GetLength();
    return n >= 8 && m_text[0] == '$' && m_text[n - 2] == '\r' && m_text[n - 1] == '\n';
}

// A sentence without a readable checksum fails unless checking is off.
bool CNmea0183::IsChecksumValid() const
{
    return !m_bCheckChecksum || CheckNmeaChecksum(m_text);
}

int CNmea0183::GetFieldBounds(int pos, int& start, int& end) const
{
    start = end = -1;
    const int n = m_text.GetLength();
    if (pos < 0 || pos >= n)
        return 0;
    const int a = Find(',', pos);
    if (a < 0 || a == n - 1)
        return 0;
    int b = Find(',', a + 1);
    // The last field ends at the checksum or the line end behind it, never at one before it.
    if (b < 0)
    {
        const size_t tail = m_text.str().find_first_of("*\n", static_cast<size_t>(a) + 1);
        b = tail == std::string::npos ? -1 : static_cast<int>(tail);
    }
    if (b < 0)
        return 0;
    start = a;
    end = b;
    return b - a - 1;
}

bool CNmea0183::IsSentence(const CString& formatter) const
{
    const int comma = Find(',');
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
    return index < 0 ? m_text[n - 1] : m_text[index];
}

void CNmea0183::Clear()
{
    m_text.Empty();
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
}

void CNmea0183::IdentifyTalker()
{
    const int comma = Find(',');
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
        const int next = comma < 0 ? -1 : Find(',', comma + 1);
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
    const int comma = Find(',', start);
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
