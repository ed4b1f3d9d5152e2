/*
 * Tells the kinds of AUX sentence apart by their first word and reads the single value that
 * follows it. The classifier sets no valid bit; the reader classes set one each.
 */
#include "nmea/NmeaNavicomCP.h"

#include "nmea/SentenceFields.h"

using namespace Vek::nmea;

IMPLEMENT_DYNAMIC(CNmeaNavicomCP, CNmeaBase)
IMPLEMENT_DYNAMIC(CNmeaNavicomCPMMSI, CNmeaBase)
IMPLEMENT_DYNAMIC(CNmeaNavicomCPBAT, CNmeaBase)
IMPLEMENT_DYNAMIC(CNmeaNavicomCPHTT, CNmeaBase)

int CNmeaNavicomCP::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence))
        return 0;
    FieldWalk w(sentence);
    if (w.First() <= 0)
        return 0;
    constexpr const char* kWords[] = {"MMSI", "BAT", "BAT2", "HTT"};
    const CString word = FieldText(w);
    for (int i = 0; i < 4; ++i)
    {
        // The whole word must match in this exact case, so BAT2 is not taken for BAT.
        if (word == kWords[i])
            m_nSubtype = i;
    }
    return 1;
}

int CNmeaNavicomCPMMSI::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence))
        return 0;
    FieldWalk w(sentence);
    if (w.First() <= 0)
        return 1;
    // The word has to be compared before Next moves the walk off it.
    const bool mmsi = FieldText(w).CompareNoCase("MMSI") == 0;
    if (w.Next() > 0 && mmsi)
    {
        m_nMmsi = AtoI(w.Field());
        SetValid(0);
    }
    return 1;
}

CString CNmeaNavicomCPMMSI::Encode(const CString& talker) const
{
    CString text;
    // Sends the stored number, whether it came from SetMmsi or from a decoded sentence.
    text.Format("$%sAUX,MMSI,%d", talker.GetString(), m_nMmsi);
    AppendChecksum(text);
    return text;
}

int CNmeaNavicomCPBAT::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence))
        return 0;
    FieldWalk w(sentence);
    if (w.First() <= 0 || w.Next() <= 0)
        return 0;
    // The first word only has to be present, not to match, so BAT and BAT2 are both read here.
    if (ScanDouble(w.Field(), m_dValue))
        SetValid(1);
    return 1;
}

int CNmeaNavicomCPHTT::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence))
        return 0;
    FieldWalk w(sentence);
    if (w.First() <= 0)
        return 0;
    if (w.Next() > 0 && ScanInt(w.Field(), m_nValue))
        SetValid(0);
    return 1;
}
