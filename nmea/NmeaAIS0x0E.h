// CNmeaAIS0x0E: AIS message 14: a number, the name and call sign, two numbers and a letter.
#pragma once

#include "nmea/NmeaBase.h"

class CNmeaAIS0x0E : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaAIS0x0E)

public:
    int Decode(const CNmea0183& sentence) override;

    int GetField2(int& value) const { return Get(0, m_nField2, value); }
    // A name or call sign made only of '@' fill characters is stored but not valid.
    int GetName(CString& name) const { return Get(1, m_strName, name); }
    int GetCallSign(CString& callSign) const { return Get(2, m_strCallSign, callSign); }
    int GetField5(int& value) const { return Get(4, m_nField5, value); }
    int GetField6(int& value) const { return Get(5, m_nField6, value); }
    int GetField7(char& value) const { return Get(6, m_cField7, value); }

private:
    int m_nField2 = 0;
    CString m_strName;
    CString m_strCallSign;
    int m_nField5 = 0;
    int m_nField6 = 0;
    char m_cField7 = 0;
};
