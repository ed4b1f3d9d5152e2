// CNmeaZDA: ZDA time and date with the local zone.
#pragma once

#include "nmea/NmeaBase.h"

// Keeps time, date and zone with separate bits for year, month and day, since a sentence may leave
// some of them empty. The members may hold numbers of a refused date, such as 31 February; only
// the bits tell, so read them through the getters.
class CNmeaZDA : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaZDA)

public:
    int Decode(const CNmea0183& sentence) override;

    int GetTime(int& hours, int& minutes, double& seconds) const;
    int GetYear(int& year) const { return Get(1, m_nYear, year); }
    int GetMonth(int& month) const { return Get(2, m_nMonth, month); }
    int GetDay(int& day) const { return Get(3, m_nDay, day); }
    int GetZoneHours(int& hours) const { return Get(4, m_nZoneHours, hours); }
    int GetZoneMinutes(int& minutes) const { return Get(5, m_nZoneMinutes, minutes); }

private:
    int m_nYear = 0;
    int m_nMonth = 0;
    int m_nDay = 0;
    int m_nHours = 0;
    int m_nMinutes = 0;
    double m_dSeconds = 0.0;
    int m_nZoneHours = 0;
    int m_nZoneMinutes = 0;
};
