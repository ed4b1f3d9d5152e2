// The attitude sentences of Javad and ADNavigation receivers and the Javad PPU position sentence.
#pragma once

#include "nmea/NmeaBase.h"

// The time getters the three classes share, on the time bit given.
class CNmeaTimedSentence : public CNmeaBase
{
public:
    explicit CNmeaTimedSentence(int timeBit) : m_nTimeBit(timeBit) {}

    // 1 when the time is valid and equals the one given exactly.
    int IsSameTime(int hours, int minutes, double seconds) const;
    int GetTime(int& hours, int& minutes, double& seconds) const
    {
        return CNmeaBase::GetTime(m_nTimeBit, m_nHours, m_nMinutes, m_dSeconds, hours, minutes, seconds);
    }
    // Whole seconds and milliseconds, both truncated toward zero.
    int GetTimeMs(int& hours, int& minutes, int& seconds, int& milliseconds) const;

protected:
    int m_nHours = 0;
    int m_nMinutes = 0;
    double m_dSeconds = 0.0;

private:
    int m_nTimeBit;
};

// "<id>,V,<hhmmss.ss>,<v1>,<v2>,<mode>": a status other than V refuses the sentence.
class CNmeaJavadATT : public CNmeaTimedSentence
{
    DECLARE_DYNAMIC(CNmeaJavadATT)

public:
    CNmeaJavadATT() : CNmeaTimedSentence(0) {}
    int Decode(const CNmea0183& sentence) override;

    int GetValue1(double& value) const { return Get(1, m_dValues[0], value); }
    int GetValue2(double& value) const { return Get(2, m_dValues[1], value); }
    int GetModeLetter(char& letter) const { return Get(3, m_cMode, letter); }
    int GetMode(int& mode) const;

private:
    double m_dValues[2] = {};
    char m_cMode = 0;
};

// "<id>,<hh;mm;ss.s>,<v1>,<v2>,<v3>,<v4>,<v5>".
class CNmeaADNavATT : public CNmeaTimedSentence
{
    DECLARE_DYNAMIC(CNmeaADNavATT)

public:
    CNmeaADNavATT() : CNmeaTimedSentence(0) {}
    int Decode(const CNmea0183& sentence) override;

    int GetValue1(double& value) const { return Get(1, m_dValues[0], value); }
    int GetValue2(double& value) const { return Get(2, m_dValues[1], value); }
    int GetValue3(double& value) const { return Get(3, m_dValues[2], value); }
    int GetValue4(double& value) const { return Get(4, m_dValue4, value); }
    int GetValue5(double& value) const { return Get(5, m_dValue5, value); }
    // Selector 0: the larger of values 4 and 5 (value 5 when equal); 1: value 5; 2: value 4.
    int GetSelectedValue(int selector, double& value) const;

private:
    double m_dValues[3] = {};
    double m_dValue5 = 0.0;
    double m_dValue4 = 0.0;
};

// PPU: a number, the time, the position in degrees, minutes and seconds, and quality and status items.
class CNmeaJavadPPU : public CNmeaTimedSentence
{
    DECLARE_DYNAMIC(CNmeaJavadPPU)

public:
    CNmeaJavadPPU() : CNmeaTimedSentence(1) {}
    int Decode(const CNmea0183& sentence) override;

    int GetNumber(int& number) const { return Get(0, m_nNumber, number); }
    int GetLatitude(double& latitude) const { return Get(2, m_dLatitude, latitude); }
    int GetLongitude(double& longitude) const { return Get(3, m_dLongitude, longitude); }
    int GetField7Value(double& value) const { return Get(4, m_dField7, value); }
    int GetField8Value(double& value) const { return Get(5, m_dField8, value); }
    int GetMode(int& mode) const;
    int GetFields10And11Sum(int& sum) const;
    int GetField10Count(int& count) const { return Get(7, m_nField10, count); }
    int GetField11Count(int& count) const { return Get(8, m_nField11, count); }
    // Field 12 to 17.
    int GetFieldValue(int field, double& value) const
    {
        return field >= 12 && field <= 17 ? Get(field - 3, m_dFields12To17[field - 12], value) : 0;
    }
    int GetMode2(int& mode) const;
    int GetField19Value(double& value) const { return Get(16, m_dField19, value); }
    // "DM" 2, "NM" 1, any other 0.
    int GetCodeKind(int& kind) const;
    int GetStatusPair(int& first, int& second) const;
    // Selector 0: the combined status; 1: the first; 2: the second.
    int GetStatus(int selector, int& status) const;
    // 9 when either is 9, else 4 when both are, else the one that is not 4; 1 only when both are 4.
    int GetCombinedStatus(int& status) const;
    int GetField21Value(int& value) const { return Get(18, m_nField21, value); }
    // 'D' or 'G' 2, 'R' or 'U' 1, any other 0.
    int GetClassCode(int& code) const;
    int GetField23Value(int& value) const { return Get(20, m_nField23, value); }
    int GetField24Value(int& value) const { return Get(21, m_nField24, value); }
    int GetField25Angle(double& degrees) const { return Get(22, m_dField25, degrees); }
    int GetField26Angle(double& degrees) const { return Get(23, m_dField26, degrees); }

private:
    int m_nNumber = 0;
    double m_dLatitude = 0.0;
    double m_dLongitude = 0.0;
    double m_dField7 = 0.0;
    double m_dField8 = 0.0;
    char m_cMode = 0;
    int m_nField10 = 0;
    int m_nField11 = 0;
    double m_dFields12To17[6] = {};
    char m_cMode2 = 0;
    double m_dField19 = 0.0;
    char m_szCode[2] = {};
    int m_nStatus1 = 0;
    int m_nStatus2 = 0;
    int m_nField21 = 0;
    char m_cClass = 0;
    int m_nField23 = 0;
    int m_nField24 = 0;
    double m_dField25 = 0.0;
    double m_dField26 = 0.0;
};
