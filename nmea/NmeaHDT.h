// CNmeaHDT: HDT true heading, decoded and built.
#pragma once

#include "nmea/NmeaBase.h"

class CNmeaHDT : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaHDT)

public:
    int Decode(const CNmea0183& sentence) override;
    // "$<talker>HDT,hhh.h,T" with its checksum, from the stored heading.
    virtual CString Encode(const CString& talker) const;

    int GetHeading(double& heading) const { return Get(0, m_dHeading, heading); }

private:
    double m_dHeading = 0.0;
};
