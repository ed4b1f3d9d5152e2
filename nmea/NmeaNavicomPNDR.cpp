/*
 * Reads a name confirmed by YES, or a lone NO as a refusal, and builds the request for a name.
 */
#include "nmea/NmeaNavicomPNDR.h"

#include "nmea/SentenceFields.h"

using namespace Vek::nmea;

IMPLEMENT_DYNAMIC(CNmeaNavicomPNDR, CNmeaBase)

int CNmeaNavicomPNDR::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence))
        return 0;
    FieldWalk w(sentence);
    w.First();
    // Copied before Next moves on, since its meaning depends on whether a second field follows.
    const CString word = FieldText(w);
    if (w.Next() > 0)
    {
        if (FieldText(w) == "YES")
        {
            m_strName = word;
            SetValid(0);
        }
    }
    else if (word == "NO")
    {
        m_bRefused = true;
        SetValid(0);
    }
    return 1;
}

CString CNmeaNavicomPNDR::Encode() const
{
    CString text;
    text.Format("$PNDR,%s", m_strName.GetString());
    AppendChecksum(text);
    return text;
}
