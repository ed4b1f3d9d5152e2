// The ADN message family of ADNavigation devices: the type classifier, the message base and its messages.
#pragma once

#include "nmea/NmeaBase.h"

#include <vector>

// ADN message types: 1 "BATT", 2 "HB", 0 any other word (case-sensitive).
constexpr int kAdnNone = 0;
constexpr int kAdnBattery = 1;
constexpr int kAdnHeartBeat = 2;
int ClassifyAdnType(const CString& word);
// The quality of a heart beat's solution code: 1 1; 2-4 2; 5-7 5; 8-10 4; 11 6; any other 0.
int HeartBeatQuality(int code);

// Tells the type of an ADN sentence; the type is kept as the validity word.
class CNmeaADN : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaADN)

public:
    int Decode(const CNmea0183& sentence) override;
    int GetMessageType() const { return static_cast<int>(GetValidity()); }
};

// An ADN message of one type: the device name of field 1 and the arguments after the type word.
class CNmeaADNMessage : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaADNMessage)

public:
    explicit CNmeaADNMessage(int expectedType) : m_nExpectedType(expectedType) {}

    int Decode(const CNmea0183& sentence) override;
    void Clear() override;
    virtual bool HasError() const { return m_bError; }
    const CString& GetDeviceName() const { return m_strDevice; }

protected:
    // The fields after the device name and the type, empty ones included; false when they do not do.
    virtual bool ParseArguments(const std::vector<CString>& arguments) = 0;

private:
    int m_nExpectedType;
    bool m_bError = false;
    CString m_strDevice;
};

// "BATT": six numbers, bits 0 to 5.
class CNmeaADNBatteryStatus : public CNmeaADNMessage
{
    DECLARE_DYNAMIC(CNmeaADNBatteryStatus)

public:
    CNmeaADNBatteryStatus() : CNmeaADNMessage(kAdnBattery) {}
    // Value 1 to 6.
    int GetValue(int n, int& value) const
    {
        return n >= 1 && n <= 6 ? Get(n - 1, m_nValues[n - 1], value) : 0;
    }

protected:
    bool ParseArguments(const std::vector<CString>& arguments) override;

private:
    int m_nValues[6] = {};
};

// "HB": numbers, reals and two solution qualities, placed by the device name.
class CNmeaADNHeartBeat : public CNmeaADNMessage
{
    DECLARE_DYNAMIC(CNmeaADNHeartBeat)

public:
    CNmeaADNHeartBeat() : CNmeaADNMessage(kAdnHeartBeat) {}

    // Value 1 to 8: bits 0 to 3, 6, 13 to 15.
    int GetValue(int n, int& value) const;
    // Real 1 to 6: bits 4, 5, 9, 10, 16, 17.
    int GetReal(int n, double& value) const;
    // Quality and solution code 1 (bits 7, 8) and 2 (bits 11, 12).
    int GetQuality1(int& quality) const { return Get(7, m_nQuality1, quality); }
    int GetCode1(int& code) const { return Get(8, m_nCode1, code); }
    int GetQuality2(int& quality) const { return Get(11, m_nQuality2, quality); }
    int GetCode2(int& code) const { return Get(12, m_nCode2, code); }

protected:
    bool ParseArguments(const std::vector<CString>& arguments) override;

private:
    int m_nValues[8] = {};
    double m_dReals[6] = {};
    int m_nQuality1 = 0;
    int m_nCode1 = 0;
    int m_nQuality2 = 0;
    int m_nCode2 = 0;
};
