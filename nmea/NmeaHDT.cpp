/*
 * Reads a true heading marked with the letter T and builds the same sentence from the stored
 * value.
 */
#include "nmea/NmeaHDT.h"

#include "core/text/NumberTexts.h"
#include "nmea/FieldWalk.h"

using namespace Vek::nmea;

IMPLEMENT_DYNAMIC(CNmeaHDT, CNmeaBase)

int CNmeaHDT::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence))
        return 0;
    FieldWalk w(sentence);
    if (w.First() > 0 && ScanValueWithLetter(w.Field(), m_dHeading, 'T'))
        SetValid(0);
    return 1;
}

CString CNmeaHDT::Encode(const CString& talker) const
{
    CString text;
    // Zero padding to five characters keeps three digits before the point: 7.5 is written as
    // 007.5.
    text.Format("$%sHDT,%05.1f,T", talker.GetString(), BearingForText(m_dHeading, 1));
    AppendChecksum(text);
    return text;
}
