// CNmeaHDM: HDM magnetic heading.
#pragma once

#include "nmea/NmeaBase.h"

class CNmeaHDM : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaHDM)

public:
    // Once StartDecode accepts the sentence this returns 1 even without a heading; only bit 0
    // tells.
    int Decode(const CNmea0183& sentence) override;

    int GetHeading(double& heading) const { return Get(0, m_dHeading, heading); }

private:
    double m_dHeading = 0.0;
};
