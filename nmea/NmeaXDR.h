// CNmeaXDR: XDR transducer measurement: type letter, value, unit letter and name; decoded and built.
#pragma once

#include "nmea/NmeaBase.h"

class CNmeaXDR : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaXDR)

public:
    // Reads the first measurement of the sentence.
    int Decode(const CNmea0183& sentence) override;
    // "$<talker>XDR,t,v.vv,u,name" with its checksum; a letter that is 0 is written as an empty field.
    CString Encode(const CString& talker) const;

    bool GetType(char& type) const { return Get(0, m_cType, type); }
    bool GetValue(double& value) const { return Get(1, m_dValue, value); }
    // 0 when the sentence had no unit.
    bool GetUnit(char& unit) const { return Get(2, m_cUnit, unit); }
    bool GetName(CString& name) const { return Get(3, m_strName, name); }

private:
    char m_cType = 0;
    double m_dValue = 0.0;
    char m_cUnit = 0;
    CString m_strName;
};
