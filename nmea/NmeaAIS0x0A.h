// CNmeaAIS0x0A: AIS message 10, a date and a time of day.
#pragma once

#include "nmea/NmeaBase.h"

class CNmeaAIS0x0A : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaAIS0x0A)

public:
    int Decode(const CNmea0183& sentence) override;

    // Writes the date when it is valid, then the time when that is valid too, and only then returns 1.
    int GetDateTime(int& year, int& month, int& day, int& hours, int& minutes, int& seconds) const;

private:
    int m_nYear = 0;
    int m_nMonth = 0;
    int m_nDay = 0;
    int m_nHours = 0;
    int m_nMinutes = 0;
    int m_nSeconds = 0;
};
