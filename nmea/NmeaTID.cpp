/*
 * Decodes a record of id, date, time, water level, a plain integer, voltage and pressure. Date and
 * time must pass a calendar or clock check as well as convert before they are flagged.
 */
#include "nmea/NmeaTID.h"

#include "core/time/TimeOfDayFields.h"
#include "nmea/FieldScan.h"
#include "nmea/FieldWalk.h"

using namespace Vek::nmea;

IMPLEMENT_DYNAMIC(CNmeaTID, CNmeaBase)

namespace
{
// A value followed by the unit field "hPA".
bool ScanHectopascal(const char* field, double& value)
{
    // %1c writes one character and no terminator, so three bytes are enough and the unit is
    // compared letter by letter.
    char unit[3] = {};
    // The scan crosses the comma into the unit field: "1013.2,hPA" gives four conversions.
    return Scan(field, "%lf,%1c%1c%1c", {&value, &unit[0], &unit[1], &unit[2]}) == 4 && unit[0] == 'h' &&
           unit[1] == 'P' && unit[2] == 'A';
}
} // namespace

// The id, date and time fields are read only at their exact widths: ddmmyyyy and hhmmss.
int CNmeaTID::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence))
        return 0;
    FieldWalk w(sentence);
    if (w.First() == 3 && Scan(w.Field(), "%03d", {&m_nId}) == 1)
        SetValid(0);
    // The members are overwritten before the calendar check, so 31022024 is stored but gets no
    // bit.
    if (w.Next() == 8 && Scan(w.Field(), "%02d%02d%04d", {&m_nDay, &m_nMonth, &m_nYear}) == 3 &&
        Vek::core::IsCalendarDate(m_nYear, m_nMonth, m_nDay))
        SetValid(1);
    if (w.Next() == 6 && Scan(w.Field(), "%02d%02d%02d", {&m_nHours, &m_nMinutes, &m_nSeconds}) == 3 &&
        Vek::core::ClockSecondsOfDay(m_nHours, m_nMinutes, m_nSeconds))
        SetValid(2);
    if (w.Next() > 0 && ScanValueWithLetter(w.Field(), m_dWaterLevel, 'M'))
        SetValid(3);
    // Skip passes over the unit field, which the scan before read without moving the walk.
    if (w.Skip() > 0 && ScanInt(w.Field(), m_nValue))
        SetValid(4);
    if (w.Next() > 0 && ScanValueWithLetter(w.Field(), m_dVoltage, 'V'))
        SetValid(5);
    if (w.Skip() > 0 && ScanHectopascal(w.Field(), m_dPressure))
        SetValid(6);
    return 1;
}

int CNmeaTID::GetDate(int& year, int& month, int& day) const
{
    // The sentence has the day first; the caller gets the year first.
    return GetTriple(1, m_nYear, m_nMonth, m_nDay, year, month, day);
}

int CNmeaTID::GetTime(int& hours, int& minutes, int& seconds) const
{
    return GetTriple(2, m_nHours, m_nMinutes, m_nSeconds, hours, minutes, seconds);
}
