// CNmeaAIS0x09: AIS message 9: a number, a letter, the payload bytes, a letter and a decimal number.
#pragma once

#include "nmea/NmeaBase.h"
#include "platform/mfc/CByteArray.h"

class CNmeaAIS0x09 : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaAIS0x09)

public:
    int Decode(const CNmea0183& sentence) override;

    int GetField2(int& value) const { return Get(0, m_nField2, value); }
    int GetField3(char& value) const { return Get(1, m_cField3, value); }
    int GetPayload(CByteArray& payload) const;
    int GetField5(char& value) const { return Get(3, m_cField5, value); }
    int GetField6(int& value) const { return Get(4, m_nField6, value); }

private:
    int m_nField2 = 0;
    char m_cField3 = 0;
    CByteArray m_payload;
    char m_cField5 = 0;
    int m_nField6 = 0;
};
