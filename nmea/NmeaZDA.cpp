#include "nmea/NmeaZDA.h"

#include "nmea/FieldWalk.h"

using namespace Vek::nmea;

IMPLEMENT_DYNAMIC(CNmeaZDA, CNmeaBase)

// The bits follow the members (year, month, day), not the fields (day, month, year).
int CNmeaZDA::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence))
        return 0;
    FieldWalk w(sentence);
    if (w.First() > 5 && ScanTime(w.Field(), m_nHours, m_nMinutes, m_dSeconds))
        SetValid(0);
    if (w.Next() > 0 && ScanInt(w.Field(), m_nDay))
        SetValid(3);
    if (w.Next() > 0 && ScanInt(w.Field(), m_nMonth))
        SetValid(2);
    if (w.Next() > 0 && ScanInt(w.Field(), m_nYear))
        SetValid(1);
    if (w.Next() > 0 && ScanInt(w.Field(), m_nZoneHours))
        SetValid(4);
    if (w.Next() > 0 && ScanInt(w.Field(), m_nZoneMinutes))
        SetValid(5);
    return 1;
}

int CNmeaZDA::GetTime(int& hours, int& minutes, double& seconds) const
{
    return CNmeaBase::GetTime(0, m_nHours, m_nMinutes, m_dSeconds, hours, minutes, seconds);
}
