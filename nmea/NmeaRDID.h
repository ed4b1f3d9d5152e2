// CNmeaRDID: the proprietary RDID sentence of three reals.
#pragma once

#include "nmea/NmeaBase.h"

class CNmeaRDID : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaRDID)

public:
    // Returns the validity bits, 0 to 7: bit n for a numeric field n + 1; 0 on a failed checksum.
    int Decode(const CNmea0183& sentence) override;

    int GetReal1(double& value) const { return Get(0, m_dReals[0], value); }
    int GetReal2(double& value) const { return Get(1, m_dReals[1], value); }
    int GetReal3(double& value) const { return Get(2, m_dReals[2], value); }

private:
    double m_dReals[3] = {};
};
