// CNmeaSVI: SVI sentence: two texts, nine values and a closing integer.
#pragma once

#include "nmea/NmeaBase.h"

// Keeps the values decoded from SVI sentences and hands each out with its validity. Decode fills
// the members and sets a bit per field, and the getters then test that bit. The getters for fields
// 3 to 11 go through GetFieldValue, which works out the bit and the array element from the field
// number.
class CNmeaSVI : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaSVI)

public:
    // Sizes the array, Decode's loop and GetFieldValue's range. Bit 11 of the closing integer is
    // written as a plain number, so it must be moved by hand if this changes.
    static constexpr int kValues = 9;

    int Decode(const CNmea0183& sentence) override;

    int GetText1(CString& text) const { return Get(0, m_strText1, text); }
    int GetText2(CString& text) const { return Get(1, m_strText2, text); }
    // The value of field 3 to 11.
    int GetFieldValue(int field, double& value) const;
    int GetField3Value(double& value) const { return GetFieldValue(3, value); }
    int GetField4Value(double& value) const { return GetFieldValue(4, value); }
    int GetField5Value(double& value) const { return GetFieldValue(5, value); }
    int GetField6Value(double& value) const { return GetFieldValue(6, value); }
    int GetField7Value(double& value) const { return GetFieldValue(7, value); }
    int GetField8Value(double& value) const { return GetFieldValue(8, value); }
    int GetField9Value(double& value) const { return GetFieldValue(9, value); }
    int GetField10Value(double& value) const { return GetFieldValue(10, value); }
    int GetField11Value(double& value) const { return GetFieldValue(11, value); }
    int GetField12Value(int& value) const { return Get(11, m_nField12, value); }

private:
    CString m_strText1;
    CString m_strText2;
    double m_dValues[kValues] = {};
    int m_nField12 = 0;
};
