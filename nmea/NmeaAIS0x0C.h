// CNmeaAIS0x0C: AIS message 12: a letter and three numbers.
#pragma once

#include "nmea/NmeaBase.h"

class CNmeaAIS0x0C : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaAIS0x0C)

public:
    int Decode(const CNmea0183& sentence) override;

    int GetField2(char& value) const { return Get(0, m_cField2, value); }
    int GetField3(int& value) const { return Get(1, m_nFields[0], value); }
    int GetField4(int& value) const { return Get(2, m_nFields[1], value); }
    int GetField5(int& value) const { return Get(3, m_nFields[2], value); }

private:
    char m_cField2 = 0;
    // Element i is valid when bit i + 1 is set. A refused sentence clears the bits but not these
    // numbers, so read them through the getters.
    int m_nFields[3] = {};
};
