/*
 * Decodes a fix: the base class reads time and position, the rest follows here in field order,
 * each value under its own bit. Values with a unit must be in metres to count.
 */
#include "nmea/NmeaGGA.h"

#include "nmea/FieldWalk.h"

using namespace Vek::nmea;

IMPLEMENT_DYNAMIC(CNmeaGGA, CNmeaBase)

int CNmeaGGA::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence))
        return 0;
    FieldWalk w(sentence);
    DecodeTimeAndPosition(w, m_nHours, m_nMinutes, m_dSeconds, m_dLatitude, m_dLongitude);
    if (w.Skip() > 0 && ScanInt(w.Field(), m_nQuality))
        SetValid(3);
    if (w.Next() > 0 && ScanInt(w.Field(), m_nSatellites))
        SetValid(4);
    if (w.Next() > 0 && ScanDouble(w.Field(), m_dHdop))
        SetValid(5);
    if (w.Next() > 0 && ScanValueWithLetter(w.Field(), m_dAltitude, 'M'))
        SetValid(6);
    // The length is kept because a clear bit 7 alone cannot tell an empty field from an unreadable
    // one; only the second withholds the ellipsoid height.
    const int separation = w.Skip();
    if (separation > 0 && ScanValueWithLetter(w.Field(), m_dGeoidSeparation, 'M'))
        SetValid(7);
    m_bSeparationUnread = separation > 0 && !IsValid(7);
    if (w.Skip() > 0 && ScanDouble(w.Field(), m_dAge))
        SetValid(8);
    if (w.Next() > 0 && ScanInt(w.Field(), m_nStationId))
        SetValid(9);
    return 1;
}

int CNmeaGGA::GetTime(int& hours, int& minutes, double& seconds) const
{
    return CNmeaBase::GetTime(0, m_nHours, m_nMinutes, m_dSeconds, hours, minutes, seconds);
}
