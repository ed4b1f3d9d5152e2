// CNmeaROT: ROT rate of turn in degrees per minute with its status, decoded and built.
#pragma once

#include "nmea/NmeaBase.h"

class CNmeaROT : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaROT)

public:
    int Decode(const CNmea0183& sentence) override;
    // "$<talker>ROT,rrr.r,A" with its checksum, from the stored values; signed always writes the sign.
    virtual CString Encode(const CString& talker, bool signedRate) const;

    int GetRate(double& rate) const { return Get(0, m_dRate, rate); }
    int GetStatus(char& status) const { return Get(1, m_cStatus, status); }

private:
    double m_dRate = 0.0;
    char m_cStatus = 0;
};
