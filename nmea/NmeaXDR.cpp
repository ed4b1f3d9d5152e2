/*
 * Decodes one measurement into four members and builds a sentence from them again. Encode does not
 * look at the validity bits, so it writes whatever the members hold.
 */
#include "nmea/NmeaXDR.h"

#include "nmea/FieldWalk.h"

using namespace Vek::nmea;

IMPLEMENT_DYNAMIC(CNmeaXDR, CNmeaBase)

namespace
{
CString LetterField(char letter)
{
    return letter ? CString(letter) : CString();
}
} // namespace

int CNmeaXDR::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence))
        return 0;
    FieldWalk w(sentence);
    if (w.First() > 0 && ScanChar(w.Field(), m_cType))
        SetValid(0);
    if (w.Next() > 0 && ScanDouble(w.Field(), m_dValue))
        SetValid(1);
    // Measurements without a unit, such as counts, send an empty unit field.
    if (w.Next() <= 0)
    {
        // Resets the unit of an earlier sentence, yet marks it valid, so that GetUnit succeeds
        // with 0.
        m_cUnit = 0;
        SetValid(2);
    }
    else if (ScanChar(w.Field(), m_cUnit))
        SetValid(2);
    if (w.Next() > 0)
    {
        m_strName = w.Text();
        SetValid(3);
    }
    return 1;
}

CString CNmeaXDR::Encode(const CString& talker) const
{
    CString text;
    // The temporary strings live until Format returns. Type C, value 19.5, unit C and name AIR
    // from talker II give "$IIXDR,C,19.50,C,AIR".
    text.Format("$%sXDR,%s,%.2f,%s,%s", talker.GetString(), LetterField(m_cType).GetString(), m_dValue,
                LetterField(m_cUnit).GetString(), m_strName.GetString());
    AppendChecksum(text);
    return text;
}
