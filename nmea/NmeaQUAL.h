// CNmeaQUAL: QUAL quality values, in the proprietary layout or the GQ talker's layout.
#pragma once

#include "nmea/NmeaBase.h"

// QUAL has no entry in the sentence table: callers pick this class by the formatter themselves.
class CNmeaQUAL : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaQUAL)

public:
    // Reads nothing, and returns 1, for a talker other than the proprietary one and GQ.
    int Decode(const CNmea0183& sentence) override;

    int GetValue0(double& value) const { return Get(0, m_dValue0, value); }
    int GetValue1(double& value) const { return Get(1, m_dValue1, value); }
    int GetValue2(double& value) const { return Get(2, m_dValue2, value); }
    int GetValue3(int& value) const { return Get(3, m_nValue3, value); }
    int GetValue4(double& value) const { return Get(4, m_dValue4, value); }
    int GetValue5(int& value) const { return Get(5, m_nValue5, value); }
    int GetValue6(double& value) const { return Get(6, m_dValue6, value); }

private:
    void DecodeProprietary(const CNmea0183& sentence);
    void DecodeGq(const CNmea0183& sentence);
    // Values 0, 1 and 2 from the next three fields.
    void DecodeValues0To2(Vek::nmea::FieldWalk& walk);

    double m_dValue1 = 0.0;
    double m_dValue0 = 0.0;
    double m_dValue2 = 0.0;
    int m_nValue3 = 0;
    double m_dValue4 = 0.0;
    double m_dValue6 = 0.0;
    int m_nValue5 = 0;
};
