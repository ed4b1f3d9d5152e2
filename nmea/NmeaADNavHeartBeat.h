// The ADNavigation heart-beat sentences: ADQ1, and the ADN heart beat of an ADQ2 device.
#pragma once

#include "nmea/NmeaBase.h"

// "ADQ1,<beat>,...": the beat (at most 100) of field 1; taken only when a field 2 follows.
class CNmeaADNavigationADQ1HeartBeat : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaADNavigationADQ1HeartBeat)

public:
    int Decode(const CNmea0183& sentence) override;
    int GetValue(int& value) const { return Get(0, m_nValue, value); }

private:
    int m_nValue = 0;
};

// "$PADN,ADQ2,HB,<x>,<beat>,...": the beat (at most 100) of field 4; taken only when a field 5 follows.
class CNmeaADNavigationHeartBeat : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaADNavigationHeartBeat)

public:
    int Decode(const CNmea0183& sentence) override;
    int GetValue(int& value) const { return Get(1, m_nValue, value); }

private:
    int m_nValue = 0;
};
