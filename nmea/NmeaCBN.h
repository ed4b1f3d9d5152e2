// CNmeaCBN: CBN sentence: a time, two numbers, a position and four further values.
#pragma once

#include "nmea/NmeaBase.h"

// CBN has no entry in the sentence table: callers pick this class by the formatter themselves.
class CNmeaCBN : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaCBN)

public:
    int Decode(const CNmea0183& sentence) override;

    int GetTime(int& hours, int& minutes, double& seconds) const;
    int GetField4(int& value) const { return Get(2, m_nField4, value); }
    int GetField5(double& value) const { return Get(3, m_dField5, value); }
    int GetLatitude(double& latitude) const { return Get(4, m_dLatitude, latitude); }
    int GetLongitude(double& longitude) const { return Get(5, m_dLongitude, longitude); }
    int GetField10(double& value) const { return Get(6, m_dValues[0], value); }
    int GetField11(double& value) const { return Get(7, m_dValues[1], value); }
    int GetField12(double& value) const { return Get(8, m_dValues[2], value); }
    int GetField13(double& value) const { return Get(9, m_dValues[3], value); }

private:
    int m_nHours = 0;
    int m_nMinutes = 0;
    double m_dSeconds = 0.0;
    int m_nField4 = 0;
    double m_dField5 = 0.0;
    double m_dLatitude = 0.0;
    double m_dLongitude = 0.0;
    double m_dValues[4] = {};
};
