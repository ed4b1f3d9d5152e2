// The Navicom AUX sentences: the subtype classifier and the MMSI, battery and HTT readers.
#pragma once

#include "nmea/NmeaBase.h"

// Tells the subtype of field 1: 0 "MMSI", 1 "BAT", 2 "BAT2", 3 "HTT"; another word keeps the last one.
class CNmeaNavicomCP : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaNavicomCP)

public:
    static constexpr int kNone = -1;
    int Decode(const CNmea0183& sentence) override;
    // kNone until a sentence told one.
    int GetSubtype() const { return m_nSubtype; }

private:
    int m_nSubtype = kNone;
};

// "AUX,MMSI,<mmsi>": the MMSI, bit 0; the subtype word in either case.
class CNmeaNavicomCPMMSI : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaNavicomCPMMSI)

public:
    int Decode(const CNmea0183& sentence) override;
    virtual CString Encode(const CString& talker) const;
    void SetMmsi(int mmsi) { m_nMmsi = mmsi; }
    int GetMmsi(int& mmsi) const { return Get(0, m_nMmsi, mmsi); }

private:
    int m_nMmsi = 0;
};

// "AUX,<subtype>,<value>": a battery value, bit 1.
class CNmeaNavicomCPBAT : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaNavicomCPBAT)

public:
    int Decode(const CNmea0183& sentence) override;
    int GetValue(double& value) const { return Get(1, m_dValue, value); }

private:
    double m_dValue = 0.0;
};

// "AUX,HTT,<value>": a number, bit 0.
class CNmeaNavicomCPHTT : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaNavicomCPHTT)

public:
    int Decode(const CNmea0183& sentence) override;
    int GetValue(int& value) const { return Get(0, m_nValue, value); }

private:
    int m_nValue = 0;
};
