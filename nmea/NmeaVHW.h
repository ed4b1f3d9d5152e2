// CNmeaVHW: VHW water speed and heading.
#pragma once

#include "nmea/NmeaBase.h"

class CNmeaVHW : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaVHW)

public:
    int Decode(const CNmea0183& sentence) override;

    int GetTrueHeading(double& degrees) const { return Get(0, m_dValues[0], degrees); }
    int GetMagneticHeading(double& degrees) const { return Get(1, m_dValues[1], degrees); }
    int GetSpeedKnots(double& knots) const { return Get(2, m_dValues[2], knots); }
    int GetSpeedKmh(double& kmh) const { return Get(3, m_dValues[3], kmh); }

private:
    // True heading, magnetic heading, speed in knots and in km/h.
    double m_dValues[4] = {};
};
