// CNmeaMWD: MWD wind direction, true and magnetic, and wind speed in knots and m/s.
#pragma once

#include "nmea/NmeaBase.h"

class CNmeaMWD : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaMWD)

public:
    int Decode(const CNmea0183& sentence) override;

    int GetTrueDirection(double& degrees) const { return Get(0, m_dValues[0], degrees); }
    int GetMagneticDirection(double& degrees) const { return Get(1, m_dValues[1], degrees); }
    int GetSpeedKnots(double& knots) const { return Get(2, m_dValues[2], knots); }
    int GetSpeedMps(double& mps) const { return Get(3, m_dValues[3], mps); }

private:
    // True direction, magnetic direction, speed in knots and in m/s.
    double m_dValues[4] = {};
};
