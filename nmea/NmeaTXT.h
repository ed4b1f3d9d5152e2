// CNmeaTXT: TXT text message: two numbers and the text.
#pragma once

#include "nmea/NmeaBase.h"

// TXT has no entry in the sentence table: callers pick this class by the formatter themselves.
class CNmeaTXT : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaTXT)

public:
    int Decode(const CNmea0183& sentence) override;
    using CNmeaBase::GetText;

    int GetNumber1(int& number) const { return Get(0, m_nNumber1, number); }
    int GetNumber2(int& number) const { return Get(1, m_nNumber2, number); }
    int GetText(CString& text) const { return Get(2, m_strText, text); }

private:
    int m_nNumber1 = 0;
    int m_nNumber2 = 0;
    CString m_strText;
};
