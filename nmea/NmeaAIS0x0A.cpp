#include "nmea/NmeaAIS0x0A.h"

#include "core/time/TimeOfDayFields.h"
#include "nmea/AisFields.h"
#include "nmea/FieldScan.h"

using namespace Vek::nmea;

IMPLEMENT_DYNAMIC(CNmeaAIS0x0A, CNmeaBase)

// A zero date part and a time part of 99 mean that the sender has no date or no time; any other part
// outside the calendar or the clock names none either.
int CNmeaAIS0x0A::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence))
        return 0;
    FieldWalk w(sentence);
    if (!AisIdAgrees(w, sentence))
        return 0;
    if (w.Next() > 0 && Scan(w.Field(), "%04d%02d%02d", {&m_nYear, &m_nMonth, &m_nDay}) == 3 &&
        Vek::core::IsCalendarDate(m_nYear, m_nMonth, m_nDay))
        SetValid(0);
    if (w.Next() > 0 && Scan(w.Field(), "%02d%02d%02d", {&m_nHours, &m_nMinutes, &m_nSeconds}) == 3 &&
        Vek::core::ClockSecondsOfDay(m_nHours, m_nMinutes, m_nSeconds))
        SetValid(1);
    return 1;
}

int CNmeaAIS0x0A::GetDateTime(int& year, int& month, int& day, int& hours, int& minutes, int& seconds) const
{
    if (!IsValid(0))
        return 0;
    year = m_nYear;
    month = m_nMonth;
    day = m_nDay;
    if (!IsValid(1))
        return 0;
    hours = m_nHours;
    minutes = m_nMinutes;
    seconds = m_nSeconds;
    return 1;
}
