// CNmeaDPT: DPT depth relative to the transducer, the transducer offset and the range scale, in metres.
#pragma once

#include "nmea/NmeaBase.h"

class CNmeaDPT : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaDPT)

public:
    int Decode(const CNmea0183& sentence) override;

    int GetDepth(double& metres) const { return Get(0, m_dDepth, metres); }
    int GetOffset(double& metres) const { return Get(1, m_dOffset, metres); }
    int GetMaxRange(double& metres) const { return Get(2, m_dMaxRange, metres); }

private:
    double m_dDepth = 0.0;
    double m_dOffset = 0.0;
    double m_dMaxRange = 0.0;
};
