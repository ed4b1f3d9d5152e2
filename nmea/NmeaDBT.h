// CNmeaDBT: DBT depth below the transducer in feet, metres and fathoms.
#pragma once

#include "nmea/NmeaBase.h"

class CNmeaDBT : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaDBT)

public:
    int Decode(const CNmea0183& sentence) override;

    int GetDepthFeet(double& feet) const { return Get(0, m_dValues[0], feet); }
    int GetDepthMetres(double& metres) const { return Get(1, m_dValues[1], metres); }
    int GetDepthFathoms(double& fathoms) const { return Get(2, m_dValues[2], fathoms); }

private:
    // Depth in feet, metres and fathoms.
    double m_dValues[3] = {};
};
