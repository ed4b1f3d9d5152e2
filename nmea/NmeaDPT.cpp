/*
 * Reads three real numbers in field order, each under its own bit, so an empty offset still leaves
 * the depth and the range readable.
 */
#include "nmea/NmeaDPT.h"

#include "nmea/FieldWalk.h"

using namespace Vek::nmea;

IMPLEMENT_DYNAMIC(CNmeaDPT, CNmeaBase)

int CNmeaDPT::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence))
        return 0;
    FieldWalk w(sentence);
    if (w.First() > 0 && ScanDouble(w.Field(), m_dDepth))
        SetValid(0);
    if (w.Next() > 0 && ScanDouble(w.Field(), m_dOffset))
        SetValid(1);
    if (w.Next() > 0 && ScanDouble(w.Field(), m_dMaxRange))
        SetValid(2);
    return 1;
}
