// CNmeaGST: GST pseudorange error statistics: RMS, error ellipse and standard deviations of the position.
#pragma once

#include "nmea/NmeaBase.h"

class CNmeaGST : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaGST)

public:
    // Refuses a sentence whose time field is shorter than 5 characters or whose RMS field is empty.
    int Decode(const CNmea0183& sentence) override;

    int GetTime(int& hours, int& minutes, double& seconds) const;
    int GetRms(double& value) const { return Get(1, m_dValues[0], value); }
    int GetSemiMajor(double& value) const { return Get(2, m_dValues[1], value); }
    int GetSemiMinor(double& value) const { return Get(3, m_dValues[2], value); }
    int GetOrientation(double& value) const { return Get(4, m_dValues[3], value); }
    int GetLatitudeStdDev(double& value) const { return Get(5, m_dValues[4], value); }
    int GetLongitudeStdDev(double& value) const { return Get(6, m_dValues[5], value); }
    int GetAltitudeStdDev(double& value) const { return Get(7, m_dValues[6], value); }

private:
    int m_nHours = 0;
    int m_nMinutes = 0;
    double m_dSeconds = 0.0;
    // RMS, semi-major, semi-minor, orientation, latitude, longitude and altitude deviations.
    double m_dValues[7] = {};
};
