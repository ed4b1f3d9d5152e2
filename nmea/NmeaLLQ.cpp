#include "nmea/NmeaLLQ.h"

#include "core/time/TimeOfDayFields.h"
#include "nmea/FieldScan.h"
#include "nmea/FieldWalk.h"

using namespace Vek::nmea;

IMPLEMENT_DYNAMIC(CNmeaLLQ, CNmeaBase)

// Fields 4 and 6 are the unit letters of easting and northing and are passed over unread.
int CNmeaLLQ::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence))
        return 0;
    FieldWalk w(sentence);
    if (w.First() > 0 && ScanTime(w.Field(), m_nHours, m_nMinutes, m_dSeconds))
        SetValid(0);
    // The year stays as its two digits; the century only matters to February 29, and the window's
    // centuries all have it in their years divisible by 4.
    if (w.Next() > 0 && ScanTwoDigits(w.Field(), m_nMonth, m_nDay, m_nYear) &&
        Vek::core::IsCalendarDate(FourDigitYear(m_nYear), m_nMonth, m_nDay))
        SetValid(1);
    if (w.Next() > 0 && ScanDouble(w.Field(), m_dEasting))
        SetValid(2);
    if (w.Skip() > 5 && ScanDouble(w.Field(), m_dNorthing))
        SetValid(3);
    if (w.Skip() > 0 && Scan(w.Field(), "%1d", {&m_nGpsQuality}) == 1)
        SetValid(4);
    if (w.Next() > 0 && ScanInt(w.Field(), m_nSatellites))
        SetValid(5);
    if (w.Next() > 0 && ScanDouble(w.Field(), m_dPositionQuality))
        SetValid(6);
    if (w.Next() > 0 && ScanDouble(w.Field(), m_dHeight))
        SetValid(7);
    return 1;
}

int CNmeaLLQ::GetTime(int& hours, int& minutes, int& seconds, int& milliseconds) const
{
    return GetTimeMs(0, m_nHours, m_nMinutes, m_dSeconds, hours, minutes, seconds, milliseconds);
}

int CNmeaLLQ::GetDate(int& year, int& month, int& day) const
{
    return GetTriple(1, m_nYear, m_nMonth, m_nDay, year, month, day);
}

int CNmeaLLQ::GetPositionQuality(float& quality) const
{
    if (!IsValid(6))
        return 0;
    quality = static_cast<float>(m_dPositionQuality);
    return 1;
}
