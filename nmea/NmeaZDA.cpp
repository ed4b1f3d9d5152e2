#include "nmea/NmeaZDA.h"

#include "core/time/TimeOfDayFields.h"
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
    const bool hasDay = w.Next() > 0 && ScanInt(w.Field(), m_nDay);
    const bool hasMonth = w.Next() > 0 && ScanInt(w.Field(), m_nMonth);
    const bool hasYear = w.Next() > 0 && ScanInt(w.Field(), m_nYear);
    // Fields that together name no day give no date at all, as empty ones do; a field left empty is taken
    // as the one that allows the most: a leap year, a month of 31 days.
    if (Vek::core::IsCalendarDate(hasYear ? m_nYear : 2000, hasMonth ? m_nMonth : 1, hasDay ? m_nDay : 1))
    {
        if (hasDay)
            SetValid(3);
        if (hasMonth)
            SetValid(2);
        if (hasYear)
            SetValid(1);
    }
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
