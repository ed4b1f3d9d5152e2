// CNmeaBLM: BLM sentence: a time, two reals and two integers.
#pragma once

#include "nmea/NmeaBase.h"

// BLM has no entry in the sentence table: callers pick this class by the formatter themselves.
class CNmeaBLM : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaBLM)

public:
    int Decode(const CNmea0183& sentence) override;

    // Whole seconds and milliseconds, both truncated toward zero.
    int GetTimeMs(int& hours, int& minutes, int& seconds, int& milliseconds) const;
    // Needs both reals.
    int GetReals(double& real1, double& real2) const;
    int GetInteger1(int& value) const { return Get(3, m_nInteger1, value); }
    int GetInteger2(int& value) const { return Get(4, m_nInteger2, value); }

private:
    int m_nHours = 0;
    int m_nMinutes = 0;
    double m_dSeconds = 0.0;
    double m_dReal1 = 0.0;
    double m_dReal2 = 0.0;
    int m_nInteger1 = 0;
    int m_nInteger2 = 0;
};
