// CNmeaHDG: HDG magnetic sensor heading with deviation and variation, east positive.
#pragma once

#include "nmea/NmeaBase.h"

class CNmeaHDG : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaHDG)

public:
    int Decode(const CNmea0183& sentence) override;

    int GetHeading(double& heading) const { return Get(0, m_dHeading, heading); }
    int GetDeviation(double& deviation) const { return Get(1, m_dDeviation, deviation); }
    int GetVariation(double& variation) const { return Get(2, m_dVariation, variation); }
    // The sensor heading plus the deviation when sent; not brought into 0 to 360.
    int GetMagneticHeading(double& heading) const { return GetSum(0, m_dHeading, 1, m_dDeviation, heading); }
    // The magnetic heading plus the variation when sent; not brought into 0 to 360.
    int GetTrueHeading(double& heading) const;

private:
    double m_dHeading = 0.0;
    double m_dDeviation = 0.0;
    double m_dVariation = 0.0;
};
