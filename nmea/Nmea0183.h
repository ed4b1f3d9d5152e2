// CNmea0183: one NMEA 0183 sentence as text, with its framing, kinds, checksum test and field bounds.
#pragma once

#include "platform/mfc/CByteArray.h"
#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

class CNmea0183 : public CObject
{
    DECLARE_DYNAMIC(CNmea0183)

public:
    // With checkChecksum 0 every checksum test passes.
    explicit CNmea0183(int checkChecksum);
    ~CNmea0183() override;

    // Keeps the text from its last '$' on, identifies a framed sentence and returns its sentence kind.
    int Parse(const CString& text);
    int Parse(const char* text);
    int Parse(const char* data, int count);
    int Parse(const CByteArray& bytes);

    // At least 8 characters, '$' first and CR LF last.
    bool IsFramed() const;
    // The hexadecimal number after the last '*' equals the XOR of the characters between '$' and it.
    bool IsChecksumValid() const;
    // The length of the next field at or after pos; start and end are the delimiters around it, or -1.
    int GetFieldBounds(int pos, int& start, int& end) const
    {
        return GetFieldAfterComma(CommaAtOrAfter(pos), start, end);
    }
    // The ordinal (0 for the first) of the first comma at or after pos, or the number of commas when pos lies
    // outside the text or no comma follows it.
    int CommaAtOrAfter(int pos) const
    {
        if (pos < 0 || pos >= m_text.GetLength())
            return m_nCommas;
        const int* commas = m_commas.data();
        return static_cast<int>(std::lower_bound(commas, commas + m_nCommas, pos) - commas);
    }
    // GetFieldBounds from the comma of that ordinal: the field walk knows the comma that ends each field and
    // steps to the next without a search. Here, not in the source file: the sentence classes call it for
    // every field.
    int GetFieldAfterComma(int ordinal, int& start, int& end) const
    {
        start = end = -1;
        if (ordinal < 0 || ordinal >= m_nCommas)
            return 0;
        const int a = m_commas[static_cast<size_t>(ordinal)];
        if (a == m_text.GetLength() - 1)
            return 0;
        // The last field ends at the checksum or the line end behind it, never at one before it.
        const int b = ordinal + 1 < m_nCommas ? m_commas[static_cast<size_t>(ordinal) + 1] : m_tailEnd;
        if (b < 0)
            return 0;
        start = a;
        end = b;
        return b - a - 1;
    }
    // The characters just before the first comma equal formatter (case-sensitive).
    bool IsSentence(const CString& formatter) const;
    // The character at index, the last one for a negative index, 0 past the end.
    char GetChar(int index) const;

    void Clear();
    virtual void Copy(const CNmea0183& other);

    void IdentifyTalker();
    void IdentifySentence();

    const CString& GetText() const { return m_text; }
    int GetTalkerKind() const { return m_nTalkerKind; }
    int GetSentenceKind() const { return m_nSentenceKind; }
    int GetAisMessageId() const { return m_nAisMessageId; }
    int GetTalkerNumber() const { return m_nTalkerNumber; }

private:
    // Keeps count bytes of data from their last '$' on and finds the delimiters in the same pass.
    void Store(const char* data, int count);
    // The eight characters from at on as one word, the one at at lowest; zeros past the end of the text.
    // Here, not in the source file: both identifiers of every sentence are read with it.
    uint64_t WordAt(int at) const
    {
        if (at < 0 || at > m_text.GetLength() - 8)
            return WordNearEnd(at);
        uint64_t word = 0;
        std::memcpy(&word, m_text.GetString() + at, sizeof word);
        if constexpr (std::endian::native == std::endian::big)
            word = __builtin_bswap64(word);
        return word;
    }
    uint64_t WordNearEnd(int at) const;
    // The number of a numbered talker ("$SP,7,..."), from the field behind the first comma.
    void ReadTalkerNumber(int comma);
    // The index of the first comma at or after pos, or -1.
    int FindComma(int pos) const;
    // Clear but for the text, which Parse overwrites.
    void ClearKinds();

    int m_nTalkerKind = 0;
    int m_nSentenceKind = 0;
    int m_nAisMessageId = -1;
    int m_nTalkerNumber = -1;
    CString m_text;
    int m_bCheckChecksum;
    // Found while the text is stored, so that neither the field walk nor the checksum test reads a character
    // again: the index of each comma (the first m_nCommas entries, in a buffer that keeps its size from one
    // sentence to the next), the first '*' or LF behind the last comma, the last '*' and the XOR of the
    // characters between the first character and it.
    std::vector<int> m_commas;
    int m_nCommas = 0;
    int m_tailEnd = -1;
    int m_lastStar = -1;
    unsigned m_starXor = 0;
};
