/*
 * Decodes a rate of turn and its status, and writes the stored pair back as a sentence.
 */
#include "nmea/NmeaROT.h"

#include "nmea/FieldWalk.h"

using namespace Vek::nmea;

IMPLEMENT_DYNAMIC(CNmeaROT, CNmeaBase)

int CNmeaROT::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence))
        return 0;
    FieldWalk w(sentence);
    if (w.First() > 0 && ScanDouble(w.Field(), m_dRate))
        SetValid(0);
    if (w.Next() > 0 && ScanChar(w.Field(), m_cStatus))
        SetValid(1);
    return 1;
}

CString CNmeaROT::Encode(const CString& talker, bool signedRate) const
{
    CString text;
    // The width of 5 counts sign and point: 3.5 becomes 003.5, or +03.5 when signed.
    text.Format(signedRate ? "$%sROT,%+05.1f,%c" : "$%sROT,%05.1f,%c", talker.GetString(), m_dRate,
                m_cStatus);
    AppendChecksum(text);
    return text;
}
