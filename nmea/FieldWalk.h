// The walk of the sentence classes over the fields of a parsed sentence, and the field forms they share.
#pragma once

#include "nmea/Nmea0183.h"

namespace Vek::nmea
{
// Each step finds one field as CNmea0183::GetFieldBounds does: First from a position, Next from the
// delimiter that closed the previous field, Skip one character further, past a unit or hemisphere field.
// A field that a comma closed is followed by the field behind that comma, and the one after by the field
// behind the next comma, so a step goes from comma to comma without searching for them.
// Once a step finds no further field, every later step finds none either: a field missing from a short
// sentence is never valid, and a Skip from the bounds -1 would start again at field 1.
class FieldWalk
{
public:
    explicit FieldWalk(const CNmea0183& sentence) : m_sentence(sentence) {}

    int First(int pos = 0)
    {
        m_ended = false;
        return Step(m_sentence.CommaAtOrAfter(pos));
    }
    int Next() { return Step(m_comma + 1); }
    int Skip() { return Step(m_comma + 2); }

    // The field's first character, followed by the rest of the sentence; valid after a step of length > 0.
    const char* Field() const { return m_sentence.GetText().GetString() + m_start + 1; }
    int Length() const { return m_length; }
    // The field's own text, without its delimiters; valid after a step.
    CString Text() const { return m_length > 0 ? CString(Field(), m_length) : CString(); }

private:
    int Step(int comma)
    {
        if (m_ended)
            return 0;
        m_comma = comma;
        int end = -1;
        m_length = m_sentence.GetFieldAfterComma(comma, m_start, end);
        m_ended = end < 0;
        return m_length;
    }

    const CNmea0183& m_sentence;
    // The ordinal of the comma in front of the field.
    int m_comma = 0;
    int m_start = -1;
    int m_length = 0;
    bool m_ended = false;
};

// hhmmss.ss: all three items, and only when they name a time of day, the leap second at 23:59 included: a
// clock reading such as 256100 would otherwise be carried over into another time.
bool ScanTime(const char* field, int& hours, int& minutes, double& seconds);
// ddmm.mmm,N and dddmm.mmm,E: degrees, south and west negative (either case).
bool ScanLatitude(const char* field, double& latitude);
bool ScanLongitude(const char* field, double& longitude);
// A value and the letter of the next field, which must be the one given.
bool ScanValueWithLetter(const char* field, double& value, char letter);
// A value and the letter of the next field, negated for W or w.
bool ScanEastWest(const char* field, double& value);
// ddmmyy or mmddyy: three two-digit numbers.
bool ScanTwoDigits(const char* field, int& first, int& second, int& third);
// The year of a two-digit year: 00 to 80 in this century, 81 to 99 in the last.
int FourDigitYear(int twoDigits);
bool ScanInt(const char* field, int& value);
bool ScanDouble(const char* field, double& value);
bool ScanChar(const char* field, char& value);
// %X into a 32-bit int: a number with the top bit set comes out negative.
bool ScanHexInt(const char* field, int& value);
} // namespace Vek::nmea
