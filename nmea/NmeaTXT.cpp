/*
 * Reads two numbers and then the message text into members, each with its own validity bit. The
 * text needs no scan: a field that is not empty is enough.
 */
#include "nmea/NmeaTXT.h"

#include "nmea/FieldWalk.h"

using namespace Vek::nmea;

IMPLEMENT_DYNAMIC(CNmeaTXT, CNmeaBase)

int CNmeaTXT::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence))
        return 0;
    FieldWalk w(sentence);
    if (w.First() > 0 && ScanInt(w.Field(), m_nNumber1))
        SetValid(0);
    if (w.Next() > 0 && ScanInt(w.Field(), m_nNumber2))
        SetValid(1);
    if (w.Next() > 0)
    {
        m_strText = w.Text();
        SetValid(2);
    }
    return 1;
}
