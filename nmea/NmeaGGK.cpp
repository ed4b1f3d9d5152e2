/*
 * Decodes a time, a date, a position and quality figures, ending with a height above the
 * ellipsoid. Each value or group has its own validity bit, and the date must also exist in the
 * calendar.
 */
#include "nmea/NmeaGGK.h"

#include "core/time/TimeOfDayFields.h"
#include "nmea/FieldScan.h"
#include "nmea/FieldWalk.h"
#include "nmea/NmeaTables.h"

using namespace Vek::nmea;

IMPLEMENT_DYNAMIC(CNmeaGGK, CNmeaBase)

int CNmeaGGK::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence))
        return 0;
    FieldWalk w(sentence);
    if (w.First(sentence.GetTalkerKind() == kTalkerPT ? 6 : 0) > 5 &&
        ScanTime(w.Field(), m_nHours, m_nMinutes, m_dSeconds))
        SetValid(0);
    // The order is month, day, year: 070425 gives month 7, day 4 and year 25.
    if (w.Next() > 0 && ScanTwoDigits(w.Field(), m_nMonth, m_nDay, m_nYear))
    {
        // The year is widened before the calendar test, which needs it to judge 29 February.
        m_nYear = FourDigitYear(m_nYear);
        if (Vek::core::IsCalendarDate(m_nYear, m_nMonth, m_nDay))
            SetValid(1);
    }
    if (w.Next() > 0 && ScanLatitude(w.Field(), m_dLatitude))
        SetValid(2);
    if (w.Skip() > 0 && ScanLongitude(w.Field(), m_dLongitude))
        SetValid(3);
    if (w.Skip() > 0 && ScanInt(w.Field(), m_nQuality))
        SetValid(4);
    if (w.Next() > 0 && ScanInt(w.Field(), m_nSatellites))
        SetValid(5);
    if (w.Next() > 0 && ScanDouble(w.Field(), m_dDop))
        SetValid(6);
    char unit = 0;
    // The scan runs on over the comma into the unit field: EHT58.25,M gives two values and is
    // valid, while another unit leaves bit 7 clear.
    if (w.Next() > 0 && Scan(w.Field(), "EHT%lf,%1c", {&m_dHeight, &unit}) == 2 && unit == 'M')
        SetValid(7);
    return 1;
}

int CNmeaGGK::GetTime(int& hours, int& minutes, double& seconds) const
{
    return CNmeaBase::GetTime(0, m_nHours, m_nMinutes, m_dSeconds, hours, minutes, seconds);
}

int CNmeaGGK::GetDate(int& day, int& month, int& year) const
{
    if (!IsValid(1))
        return 0;
    day = m_nDay;
    month = m_nMonth;
    year = m_nYear;
    return 1;
}
