// CNmeaGGA: GGA fix data: time, position, fix quality, satellites, HDOP, heights and differential data.
#pragma once

#include "nmea/NmeaBase.h"

class CNmeaGGA : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaGGA)

public:
    int Decode(const CNmea0183& sentence) override;

    int GetTime(int& hours, int& minutes, double& seconds) const;
    int GetLatitude(double& latitude) const { return Get(1, m_dLatitude, latitude); }
    int GetLongitude(double& longitude) const { return Get(2, m_dLongitude, longitude); }
    int GetQuality(int& quality) const { return Get(3, m_nQuality, quality); }
    int GetSatellites(int& satellites) const { return Get(4, m_nSatellites, satellites); }
    int GetHDOP(double& hdop) const { return Get(5, m_dHdop, hdop); }
    int GetAltitude(double& altitude) const { return Get(6, m_dAltitude, altitude); }
    int GetGeoidSeparation(double& separation) const { return Get(7, m_dGeoidSeparation, separation); }
    // The altitude plus the geoid separation when that was sent.
    int GetEllipsoidHeight(double& height) const
    {
        // A separation sent in a unit or form that could not be read leaves no height: the altitude alone
        // would be published as the ellipsoid height, off by the whole separation.
        if (m_bSeparationUnread)
            return 0;
        return GetSum(6, m_dAltitude, 7, m_dGeoidSeparation, height);
    }
    int GetAge(double& age) const { return Get(8, m_dAge, age); }
    int GetStationId(int& station) const { return Get(9, m_nStationId, station); }

private:
    int m_nHours = 0;
    int m_nMinutes = 0;
    double m_dSeconds = 0.0;
    double m_dLatitude = 0.0;
    double m_dLongitude = 0.0;
    int m_nQuality = 0;
    int m_nSatellites = 0;
    double m_dHdop = 0.0;
    double m_dAltitude = 0.0;
    double m_dGeoidSeparation = 0.0;
    // The separation field was not empty but gave no separation in metres.
    bool m_bSeparationUnread = false;
    double m_dAge = 0.0;
    int m_nStationId = 0;
};
