#include "nmea/NmeaRMC.h"

#include "core/text/NumberTexts.h"
#include "core/time/TimeOfDayFields.h"
#include "core/time/VEKTime.h"
#include "nmea/FieldWalk.h"

#include <cmath>

using namespace Vek::nmea;

IMPLEMENT_DYNAMIC(CNmeaRMC, CNmeaBase)

namespace
{
// The time and date as the sentence prints them: seconds that round to the minute's end carry into the
// minutes, the hours and, past midnight, the next day of the calendar. A leap second ends its minute at
// 61.00, so that it is printed on its own day rather than as the next day's first second.
struct PrintedTime
{
    int hours;
    int minutes;
    double seconds;
    int day;
    int month;
    int year;
};

PrintedTime CarryRounding(int hours, int minutes, double seconds, int day, int month, int year)
{
    PrintedTime t{hours, minutes, std::round(seconds * 100.0) / 100.0, day, month, year};
    const double minuteLength = hours == 23 && minutes == 59 && seconds >= 60.0 ? 61.0 : 60.0;
    if (t.seconds < minuteLength)
        return t;
    t.seconds -= minuteLength;
    if (++t.minutes < 60)
        return t;
    t.minutes = 0;
    if (++t.hours < 24)
        return t;
    t.hours = 0;
    // A stored date that is no calendar date stays as it is.
    const int monthLength = Vek::core::MonthLength(t.year, t.month);
    if (monthLength == 0 || ++t.day <= monthLength)
        return t;
    t.day = 1;
    if (++t.month <= 12)
        return t;
    t.month = 1;
    ++t.year;
    return t;
}
} // namespace

int CNmeaRMC::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence))
        return 0;
    FieldWalk w(sentence);
    if (w.First() > 5 && ScanTime(w.Field(), m_nHours, m_nMinutes, m_dSeconds))
        SetValid(0);
    if (w.Next() > 0 && ScanChar(w.Field(), m_cStatus))
        SetValid(1);
    if (w.Next() > 0 && ScanLatitude(w.Field(), m_dLatitude))
        SetValid(2);
    if (w.Skip() > 0 && ScanLongitude(w.Field(), m_dLongitude))
        SetValid(3);
    if (w.Skip() > 0 && ScanDouble(w.Field(), m_dSpeed))
        SetValid(4);
    if (w.Next() > 0 && ScanDouble(w.Field(), m_dCourse))
        SetValid(5);
    if (w.Next() > 5 && ScanTwoDigits(w.Field(), m_nDay, m_nMonth, m_nYear))
    {
        m_nYear = FourDigitYear(m_nYear);
        if (Vek::core::IsCalendarDate(m_nYear, m_nMonth, m_nDay))
            SetValid(6);
    }
    if (w.Next() > 0 && ScanEastWest(w.Field(), m_dVariation))
        SetValid(7);
    if (w.Skip() > 0 && ScanChar(w.Field(), m_cMode))
        SetValid(8);
    return 1;
}

CString CNmeaRMC::Encode(const CString& talker) const
{
    const CString latitude = FormatLatitude(m_dLatitude);
    const CString longitude = FormatLongitude(m_dLongitude);
    const PrintedTime t = CarryRounding(m_nHours, m_nMinutes, m_dSeconds, m_nDay, m_nMonth, m_nYear);
    CString text;
    text.Format("$%sRMC,%02d%02d%05.2f,%c,%s,%s,%.2f,%.2f,%02d%02d%02d,,", talker.GetString(), t.hours,
                t.minutes, t.seconds, m_cStatus, latitude.GetString(), longitude.GetString(), m_dSpeed,
                BearingForText(m_dCourse, 2), t.day, t.month, t.year % 100);
    AppendChecksum(text);
    return text;
}

int CNmeaRMC::GetTime(int& hours, int& minutes, double& seconds) const
{
    return CNmeaBase::GetTime(0, m_nHours, m_nMinutes, m_dSeconds, hours, minutes, seconds);
}

int CNmeaRMC::GetDate(int& day, int& month, int& year) const
{
    if (!IsValid(6))
        return 0;
    day = m_nDay;
    month = m_nMonth;
    year = m_nYear;
    return 1;
}
