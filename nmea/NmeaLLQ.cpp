#include "nmea/NmeaLLQ.h"

#include "nmea/FieldScan.h"
#include "nmea/FieldWalk.h"

#include <cmath>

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
    if (w.Next() > 0 && ScanTwoDigits(w.Field(), m_nMonth, m_nDay, m_nYear))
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

// Seconds that do not fit an int give no time rather than an undefined one.
int CNmeaLLQ::GetTime(int& hours, int& minutes, int& seconds, int& milliseconds) const
{
    if (!IsValid(0) || !(std::fabs(m_dSeconds) < 2147483647.0))
        return 0;
    hours = m_nHours;
    minutes = m_nMinutes;
    seconds = static_cast<int>(m_dSeconds);
    milliseconds = static_cast<int>((m_dSeconds - seconds) * 1000.0);
    return 1;
}

int CNmeaLLQ::GetDate(int& year, int& month, int& day) const
{
    if (!IsValid(1))
        return 0;
    year = m_nYear;
    month = m_nMonth;
    day = m_nDay;
    return 1;
}

int CNmeaLLQ::GetPositionQuality(float& quality) const
{
    if (!IsValid(6))
        return 0;
    quality = static_cast<float>(m_dPositionQuality);
    return 1;
}
