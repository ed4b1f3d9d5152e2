// CNmeaVTG: VTG course and speed over ground with the mode indicator.
#pragma once

#include "nmea/NmeaBase.h"

class CNmeaVTG : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaVTG)

public:
    int Decode(const CNmea0183& sentence) override;

    int GetTrueCourse(double& degrees) const { return Get(0, m_dValues[0], degrees); }
    int GetMagneticCourse(double& degrees) const { return Get(1, m_dValues[1], degrees); }
    int GetSpeedKnots(double& knots) const { return Get(2, m_dValues[2], knots); }
    int GetSpeedKmh(double& kmh) const { return Get(3, m_dValues[3], kmh); }
    int GetMode(char& mode) const { return Get(4, m_cMode, mode); }

private:
    // True course, magnetic course, speed in knots and in km/h.
    double m_dValues[4] = {};
    char m_cMode = 0;
};
