/*
 * Reads six fields in order, field n setting bit n - 1: first the water speeds and their status,
 * then the same for the ground. Each is judged alone, so a sentence with empty water fields still
 * delivers its ground speeds.
 */
#include "nmea/NmeaVBW.h"

#include "nmea/FieldWalk.h"

using namespace Vek::nmea;

IMPLEMENT_DYNAMIC(CNmeaVBW, CNmeaBase)

int CNmeaVBW::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence))
        return 0;
    FieldWalk w(sentence);
    if (w.First() > 0 && ScanDouble(w.Field(), m_dWaterLongitudinal))
        SetValid(0);
    if (w.Next() > 0 && ScanDouble(w.Field(), m_dWaterTransverse))
        SetValid(1);
    if (w.Next() > 0 && ScanChar(w.Field(), m_cWaterStatus))
        SetValid(2);
    if (w.Next() > 0 && ScanDouble(w.Field(), m_dGroundLongitudinal))
        SetValid(3);
    if (w.Next() > 0 && ScanDouble(w.Field(), m_dGroundTransverse))
        SetValid(4);
    if (w.Next() > 0 && ScanChar(w.Field(), m_cGroundStatus))
        SetValid(5);
    return 1;
}
