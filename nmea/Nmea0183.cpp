#include "nmea/Nmea0183.h"

#include "core/bytes/ByteMatches.h"
#include "core/encoding/sentence_checksum.h"
#include "nmea/FieldScan.h"
#include "nmea/NmeaTables.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace Vek::nmea;

IMPLEMENT_DYNAMIC(CNmea0183, CObject)

namespace
{
// The first '*' or LF from index from on, sixteen or eight bytes at a time; the last step overlaps the one
// before and is shifted so that its new bytes come first. -1 when there is none.
int FindStarOrFeed(const char* text, int from, int count)
{
    if (count < 8)
    {
        for (int j = from; j < count; ++j)
            if (text[j] == '*' || text[j] == '\n')
                return j;
        return -1;
    }
#if defined(__SSE2__)
    // Sixteen bytes a step: the text behind the last comma, a field and the checksum, mostly fits one.
    if (count >= 16)
    {
        const __m128i starVec = _mm_set1_epi8('*');
        const __m128i feedVec = _mm_set1_epi8('\n');
        for (int j = from; j < count; j += 16)
        {
            const int at = std::min(j, count - 16);
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
            const auto hits = static_cast<unsigned>(_mm_movemask_epi8(
                                  _mm_or_si128(_mm_cmpeq_epi8(v, starVec), _mm_cmpeq_epi8(v, feedVec)))) >>
                              (j - at);
            if (hits != 0)
                return j + std::countr_zero(hits);
        }
        return -1;
    }
#endif
    for (int j = from; j < count; j += 8)
    {
        const int at = std::min(j, count - 8);
        uint64_t word = 0;
        std::memcpy(&word, text + at, sizeof word);
        if constexpr (std::endian::native == std::endian::big)
            word = __builtin_bswap64(word);
        word >>= 8 * (j - at);
        if (const uint64_t hits = Vek::bytes::ByteMatches<'*'>(word) | Vek::bytes::ByteMatches<'\n'>(word))
            return j + std::countr_zero(hits) / 8;
    }
    return -1;
}

// The XOR of the eight bytes of word.
unsigned FoldBytes(uint64_t word)
{
    word ^= word >> 32;
    word ^= word >> 16;
    word ^= word >> 8;
    return static_cast<unsigned>(word & 0xFF);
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
    // The text is overwritten rather than emptied first, so that only what it grows by is filled before the
    // copy.
    ClearKinds();
    if (data && count > 0)
        Store(data, count);
    else
        m_text.Empty();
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

// One pass over the bytes, sixteen or eight at a time: copies them and finds the commas, the last '$' and
// the last '*', and XORs every byte; the checksum then takes away the bytes outside '$' to '*', which are
// few.
void CNmea0183::Store(const char* data, int count)
{
    char* text = m_text.GetBufferSetLength(count);
    if (static_cast<int>(m_commas.size()) < count)
        m_commas.resize(static_cast<size_t>(count));
    int* commas = m_commas.data();
    int k = 0;
    int dollar = -1;
    int star = -1;
    uint64_t x = 0;
    int i = 0;
#if defined(__SSE2__)
    // Sixteen bytes a step; a text of sixteen or more ends with a step over its last sixteen bytes that
    // overlaps the one before, and takes only the bytes that one did not. Shorter texts go to the word loop
    // below, so that nothing past the input is read.
    const __m128i commaVec = _mm_set1_epi8(',');
    const __m128i dollarVec = _mm_set1_epi8('$');
    const __m128i starVec = _mm_set1_epi8('*');
    __m128i xv = _mm_setzero_si128();
    // Takes the bytes of v from drop on, the first of which is at index base + drop.
    const auto step = [&](__m128i v, int base, int drop)
    {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(text + base), v);
        auto commaBits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, commaVec))) >> drop
                                                                                                      << drop;
        if (const auto dollars =
                static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, dollarVec))) >> drop << drop)
        {
            const int top = std::bit_width(dollars) - 1;
            dollar = base + top;
            k = 0;
            commaBits &= ~((2u << top) - 1);
        }
        if (const auto stars =
                static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, starVec))) >> drop << drop)
            star = base + std::bit_width(stars) - 1;
        for (; commaBits != 0; commaBits &= commaBits - 1)
            commas[k++] = base + std::countr_zero(commaBits);
    };
    for (; i + 16 <= count; i += 16)
    {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        xv = _mm_xor_si128(xv, v);
        step(v, i, 0);
    }
    if (i < count && count >= 16)
    {
        const int base = count - 16;
        const int drop = i - base;
        // Sixteen zero bytes then sixteen 0xFF: from drop on, a mask of the bytes that are new.
        alignas(16) static constexpr unsigned char kNewBytes[32] = {
            0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
            0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + base));
        const __m128i fresh = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kNewBytes + 16 - drop));
        xv = _mm_xor_si128(xv, _mm_and_si128(v, fresh));
        step(v, base, drop);
        i = count;
    }
    uint64_t halves[2];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(halves), xv);
    x = halves[0] ^ halves[1];
#endif
    for (; i < count; i += 8)
    {
        // The last word overlaps the one before and is shifted so that its new bytes come first.
        const int at = std::min(i, count - 8);
        uint64_t word = 0;
        if (at >= 0)
        {
            std::memcpy(&word, data + at, sizeof word);
            std::memcpy(text + at, &word, sizeof word);
            if constexpr (std::endian::native == std::endian::big)
                word = __builtin_bswap64(word);
            word >>= 8 * (i - at);
        }
        else
        {
            for (int j = count - 1; j >= i; --j)
                word = word << 8 | static_cast<unsigned char>(data[j]);
            std::memcpy(text + i, data + i, static_cast<size_t>(count - i));
        }
        x ^= word;
        uint64_t commaBits = Vek::bytes::ByteMatches<','>(word);
        if (const uint64_t dollars = Vek::bytes::ByteMatches<'$'>(word))
        {
            // Only the commas behind the last '$' belong to the sentence that is kept.
            const int top = 63 - std::countl_zero(dollars);
            dollar = i + top / 8;
            k = 0;
            commaBits &= ~((uint64_t{2} << top) - 1);
        }
        if (const uint64_t stars = Vek::bytes::ByteMatches<'*'>(word))
            star = i + (63 - std::countl_zero(stars)) / 8;
        for (; commaBits != 0; commaBits &= commaBits - 1)
            commas[k++] = i + std::countr_zero(commaBits) / 8;
    }
    m_nCommas = k;
    // The first byte is always taken away; further ones only when the text had bytes before its '$'.
    unsigned sum = FoldBytes(x) ^ static_cast<unsigned char>(text[0]);
    const int from = std::max(dollar, 0);
    for (int j = 1; j <= from; ++j)
        sum ^= static_cast<unsigned char>(text[j]);
    if (from > 0)
    {
        const int n = count - from;
        std::memmove(text, text + from, static_cast<size_t>(n));
        text = m_text.GetBufferSetLength(n);
        for (int j = 0; j < k; ++j)
            commas[j] -= from;
        star = star >= from ? star - from : -1;
        count = n;
    }
    m_tailEnd = FindStarOrFeed(text, k > 0 ? commas[k - 1] + 1 : 0, count);
    m_lastStar = star;
    if (star > 0)
    {
        // The '*' and what follows it, mostly "*hh" and CR LF: the top bytes of the last word.
        const int tail = count - star;
        if (tail <= 8 && count >= 8)
        {
            uint64_t last = 0;
            std::memcpy(&last, text + count - 8, sizeof last);
            if constexpr (std::endian::native == std::endian::big)
                last = __builtin_bswap64(last);
            sum ^= FoldBytes(last >> (8 * (8 - tail)));
        }
        else
            for (int j = star; j < count; ++j)
                sum ^= static_cast<unsigned char>(text[j]);
        m_starXor = sum;
    }
}

// Asked only for the first two commas, so the commas are taken in order rather than searched.
int CNmea0183::FindComma(int pos) const
{
    for (int k = 0; k < m_nCommas; ++k)
        if (m_commas[static_cast<size_t>(k)] >= pos)
            return m_commas[static_cast<size_t>(k)];
    return -1;
}

uint64_t CNmea0183::WordNearEnd(int at) const
{
    const int n = m_text.GetLength();
    const char* text = m_text.GetString();
    if (at < 0 || at >= n)
        return 0;
    uint64_t word = 0;
    if (n < 8)
    {
        for (int j = std::min(n, at + 8) - 1; j >= at; --j)
            word = word << 8 | static_cast<unsigned char>(text[j]);
        return word;
    }
    // The last eight characters, shifted so that the one at at comes first.
    std::memcpy(&word, text + n - 8, sizeof word);
    if constexpr (std::endian::native == std::endian::big)
        word = __builtin_bswap64(word);
    return word >> (8 * (at - (n - 8)));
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
    // No '*' at all: the shared test finds no checksum either, and would read the whole text to say so.
    if (m_lastStar < 0)
        return false;
    if (m_lastStar > 0 && (m_text.str().front() == '$' || m_text.str().front() == '!'))
    {
        const char* digits = m_text.GetString() + m_lastStar + 1;
        const int high = Vek::nmea::HexValue(digits[0]);
        const int low = high < 0 ? -1 : Vek::nmea::HexValue(digits[1]);
        if (low >= 0 && Vek::nmea::HexValue(digits[2]) < 0)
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
    ClearKinds();
}

void CNmea0183::ClearKinds()
{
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
    const uint64_t head = WordAt(0);
    const char first = static_cast<char>(head >> 8 & 0xFF);
    const char second = static_cast<char>(head >> 16 & 0xFF);
    // Receivers send "$PTNL,GGK,...": the PT talker, whose sentence is named behind its first comma,
    // just as in the lower-case form that the talker table finds.
    constexpr uint64_t kPtnl = 0x2C4C4E545024ull;
    if (first == 'P' && (comma == 5 || comma == 6 || comma == 7) && (head & 0xFFFFFFFFFFFFull) != kPtnl)
    {
        m_nTalkerKind = kTalkerProprietary;
        return;
    }
    m_nTalkerKind = kTalkerTable.FindInWord(head >> 8, 2);
    if (m_nTalkerKind == kTalkerNumbered)
        ReadTalkerNumber(comma);
    else if (m_nTalkerKind == kTalkerNone && Vek::nmea::IsDigit(first) && Vek::nmea::IsDigit(second))
    {
        m_nTalkerKind = kTalkerNumbered;
        m_nTalkerNumber = (first - '0') * 10 + (second - '0');
    }
}

void CNmea0183::ReadTalkerNumber(int comma)
{
    const int next = comma < 0 ? -1 : FindComma(comma + 1);
    if (next < 0)
        return;
    // As atoi: what the field starts with, and a 0 only from the field "0" itself.
    int number = 0;
    if (Scan(m_text.GetString() + comma + 1, "%d", {&number}) != 1)
        number = 0;
    const bool zeroText = next == comma + 2 && m_text[comma + 1] == '0';
    m_nTalkerNumber = number == 0 && !zeroText ? -1 : number;
}

void CNmea0183::IdentifySentence()
{
    const int start = m_nTalkerKind == kTalkerProprietary ? 2 : m_nTalkerKind == kTalkerPT ? 6 : 3;
    const int comma = FindComma(start);
    if (comma < 0)
        return;
    m_nSentenceKind = kSentenceTable.FindInWord(WordAt(start), static_cast<size_t>(comma - start));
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
