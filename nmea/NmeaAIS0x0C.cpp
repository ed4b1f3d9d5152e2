/*
 * Reads a letter and three hexadecimal numbers, each with its own validity bit, after the checksum
 * and AisIdAgrees have passed.
 */
#include "nmea/NmeaAIS0x0C.h"

#include "nmea/AisFields.h"

using namespace Vek::nmea;

IMPLEMENT_DYNAMIC(CNmeaAIS0x0C, CNmeaBase)

int CNmeaAIS0x0C::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence))
        return 0;
    FieldWalk w(sentence);
    if (!AisIdAgrees(w, sentence))
        return 0;
    if (w.Next() > 0 && ScanChar(w.Field(), m_cField2))
        SetValid(0);
    for (int i = 0; i < 3; ++i)
    {
        // The last pass, i = 2, sets bit 3 for GetField5.
        if (w.Next() > 0 && ScanHexInt(w.Field(), m_nFields[i]))
            SetValid(1 + i);
    }
    return 1;
}
