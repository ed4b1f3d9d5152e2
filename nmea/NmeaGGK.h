// CNmeaGGK: GGK receiver position: time, date, position, quality, satellites, DOP and ellipsoidal height.
#pragma once

#include "nmea/NmeaBase.h"

// Bits 0 to 7 follow the order of the sentence's values; the time has one bit for its three parts,
// and so has the date.
class CNmeaGGK : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaGGK)

public:
    int Decode(const CNmea0183& sentence) override;

    int GetTime(int& hours, int& minutes, double& seconds) const;
    // Day, month and four-digit year.
    int GetDate(int& day, int& month, int& year) const;
    int GetLatitude(double& latitude) const { return Get(2, m_dLatitude, latitude); }
    int GetLongitude(double& longitude) const { return Get(3, m_dLongitude, longitude); }
    int GetQuality(int& quality) const { return Get(4, m_nQuality, quality); }
    int GetSatellites(int& satellites) const { return Get(5, m_nSatellites, satellites); }
    int GetDOP(double& dop) const { return Get(6, m_dDop, dop); }
    // Valid only when the unit letter was 'M', so the height is in metres.
    int GetEllipsoidHeight(double& height) const { return Get(7, m_dHeight, height); }

private:
    int m_nHours = 0;
    int m_nMinutes = 0;
    double m_dSeconds = 0.0;
    // Holds the widened year. A date that the calendar refused stays in these three members with
    // bit 1 clear, so read them only through GetDate.
    int m_nYear = 0;
    int m_nMonth = 0;
    int m_nDay = 0;
    double m_dLatitude = 0.0;
    double m_dLongitude = 0.0;
    int m_nQuality = 0;
    int m_nSatellites = 0;
    double m_dDop = 0.0;
    double m_dHeight = 0.0;
};
