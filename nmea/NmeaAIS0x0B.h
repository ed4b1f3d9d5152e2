// CNmeaAIS0x0B: AIS message 11: two small numbers, four values in tenths and a closing number.
#pragma once

#include "nmea/NmeaBase.h"

class CNmeaAIS0x0B : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaAIS0x0B)

public:
    int Decode(const CNmea0183& sentence) override;

    int GetField2(int& value) const { return Get(0, m_nField2, value); }
    int GetField3(int& value) const { return Get(1, m_nField3, value); }
    // The bit is the array index plus 2, the same rule by which Decode fills m_fTenths; change
    // both together.
    int GetField4(float& value) const { return Get(2, m_fTenths[0], value); }
    int GetField5(float& value) const { return Get(3, m_fTenths[1], value); }
    int GetField6(float& value) const { return Get(4, m_fTenths[2], value); }
    int GetField7(float& value) const { return Get(5, m_fTenths[3], value); }
    int GetField8(int& value) const { return Get(6, m_nField8, value); }

private:
    // Can hold 255 or more while bit 0 is clear, since the scan stores the number before Decode
    // tests the limit.
    int m_nField2 = 0;
    int m_nField3 = 0;
    float m_fTenths[4] = {};
    int m_nField8 = 0;
};
