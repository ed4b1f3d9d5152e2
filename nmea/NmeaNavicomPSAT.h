// The Navicom PSAT sentences: the subtype classifier, the HPR attitude and the VDBG diagnostic record.
#pragma once

#include "nmea/NmeaBase.h"

// Holds what the PSAT decoders share, the subtype number, and declares a class for each of the two
// known subtypes. A caller passes a sentence to Classify, creates the class that matches, calls
// its Decode and then reads the values through the getters. The getters test the validity bit of
// their value, so the bit numbers used here must match those that Decode sets.
class CNmeaNavicomPSAT : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaNavicomPSAT)

public:
    static constexpr int kNone = 0;
    static constexpr int kHPR = 1;
    static constexpr int kVDBG = 2;

    explicit CNmeaNavicomPSAT(int subtype) : m_nSubtype(subtype) {}
    // The subtype of field 1 ("HPR" or "VDBG", exactly), kNone for any other or none.
    static int Classify(const CNmea0183& sentence);
    int GetSubtype() const { return m_nSubtype; }

private:
    // Fixed by the derived class's constructor; Decode does not change it.
    int m_nSubtype;
};

// "PSAT,HPR,<hhmmss.ss>,<heading>,<pitch>,<roll>,<type>": a missing type reads as 'X'.
class CNmeaNavicomPitchRoll : public CNmeaNavicomPSAT
{
    DECLARE_DYNAMIC(CNmeaNavicomPitchRoll)

public:
    CNmeaNavicomPitchRoll() : CNmeaNavicomPSAT(kHPR) {}
    int Decode(const CNmea0183& sentence) override;

    int GetTime(int& hours, int& minutes, double& seconds) const
    {
        // Hours, minutes and seconds share bit 0, so they are valid or invalid together.
        return CNmeaBase::GetTime(0, m_nHours, m_nMinutes, m_dSeconds, hours, minutes, seconds);
    }
    int GetHeading(double& value) const { return Get(1, m_dHeading, value); }
    int GetPitch(double& value) const { return Get(2, m_dPitch, value); }
    int GetRoll(double& value) const { return Get(3, m_dRoll, value); }
    int GetTypeLetter(char& letter) const { return Get(4, m_cType, letter); }

private:
    int m_nHours = 0;
    int m_nMinutes = 0;
    double m_dSeconds = 0.0;
    double m_dHeading = 0.0;
    double m_dPitch = 0.0;
    double m_dRoll = 0.0;
    char m_cType = 'X';
};

// "PSAT,VDBG,...": a diagnostic record with its marker fields H, W and G.
class CNmeaNavicomDebug : public CNmeaNavicomPSAT
{
    DECLARE_DYNAMIC(CNmeaNavicomDebug)

public:
    static constexpr unsigned kTableSize = 12;

    CNmeaNavicomDebug() : CNmeaNavicomPSAT(kVDBG) {}
    int Decode(const CNmea0183& sentence) override;

    bool GetTimeSeconds(double& seconds) const;
    // The time of day of the record's seconds.
    bool GetTime(int& hours, int& minutes, double& seconds) const;
    bool GetReal1(double& value) const { return Get(1, m_dReals[0], value); }
    bool GetReal2(double& value) const { return Get(2, m_dReals[1], value); }
    bool GetReal3(double& value) const { return Get(3, m_dReals[2], value); }
    bool GetLetter(char& letter) const { return Get(4, m_cLetter, letter); }
    bool GetValue(int& value) const { return Get(5, m_nValue, value); }
    // The index test must come first, because the array element is read before Get looks at bit 6,
    // which covers the whole table.
    bool GetTableValue(unsigned index, int& value) const
    {
        return index < kTableSize && Get(6, m_nTable[index], value);
    }
    bool GetField22Value(int& value) const { return Get(7, m_nField22, value); }
    bool GetField23Value(double& value) const { return Get(8, m_dField23, value); }
    bool GetTriple(int& first, int& second, int& third) const;
    // From here on, field n has bit n - 18: field 28 is bit 10.
    bool GetField28Value(int& value) const { return Get(10, m_nLast[0], value); }
    bool GetField29Value(int& value) const { return Get(11, m_nLast[1], value); }
    bool GetField30Value(int& value) const { return Get(12, m_nLast[2], value); }

private:
    // Tenths of a second: 36005 stands for 3600.5 s. A count past one day is wrapped by GetTime
    // but not by GetTimeSeconds.
    int m_nTenths = 0;
    // Fields 3 to 5, with bits 1 to 3.
    double m_dReals[3] = {};
    char m_cLetter = 0;
    int m_nValue = 0;
    // Fields 9 to 20, between the markers H and W.
    int m_nTable[kTableSize] = {};
    int m_nField22 = 0;
    double m_dField23 = 0.0;
    // Fields 24 to 26, valid only as a group under bit 9.
    int m_nTriple[3] = {};
    int m_nLast[3] = {};
};
