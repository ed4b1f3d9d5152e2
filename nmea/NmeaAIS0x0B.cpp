/*
 * Decodes seven hexadecimal fields, each with its own validity bit, after the checksum and
 * AisIdAgrees have passed.
 */
#include "nmea/NmeaAIS0x0B.h"

#include "nmea/AisFields.h"

using namespace Vek::nmea;

IMPLEMENT_DYNAMIC(CNmeaAIS0x0B, CNmeaBase)

// 255 in fields 2 and 3 means not available.
int CNmeaAIS0x0B::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence))
        return 0;
    FieldWalk w(sentence);
    if (!AisIdAgrees(w, sentence))
        return 0;
    // FE gives 254 and is kept; FF gives 255 and leaves bit 0 clear.
    if (w.Next() > 0 && ScanHexInt(w.Field(), m_nField2) && m_nField2 < 255)
        SetValid(0);
    if (w.Next() > 0 && ScanHexInt(w.Field(), m_nField3) && m_nField3 < 255)
        SetValid(1);
    for (int i = 0; i < 4; ++i)
    {
        int value = 0;
        if (w.Next() > 0 && ScanHexInt(w.Field(), value))
        {
            m_fTenths[i] = static_cast<float>(LowWordTenths(value));
            // i runs from 0 to 3 and so sets bits 2 to 5.
            SetValid(2 + i);
        }
    }
    if (w.Next() > 0 && ScanHexInt(w.Field(), m_nField8))
        SetValid(6);
    return 1;
}
