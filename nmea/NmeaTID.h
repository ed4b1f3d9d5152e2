// CNmeaTID: TID tide gauge record: gauge id, date, time, water level, a value, voltage and pressure.
#pragma once

#include "nmea/NmeaBase.h"

class CNmeaTID : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaTID)

public:
    int Decode(const CNmea0183& sentence) override;

    int GetId(int& id) const { return Get(0, m_nId, id); }
    // The four-digit year, month and day.
    int GetDate(int& year, int& month, int& day) const;
    int GetTime(int& hours, int& minutes, int& seconds) const;
    int GetWaterLevel(double& metres) const { return Get(3, m_dWaterLevel, metres); }
    int GetValue(int& value) const { return Get(4, m_nValue, value); }
    int GetVoltage(double& volts) const { return Get(5, m_dVoltage, volts); }
    int GetPressure(double& hectopascal) const { return Get(6, m_dPressure, hectopascal); }

private:
    int m_nId = 0;
    int m_nYear = 0;
    int m_nMonth = 0;
    int m_nDay = 0;
    int m_nHours = 0;
    int m_nMinutes = 0;
    int m_nSeconds = 0;
    double m_dWaterLevel = 0.0;
    int m_nValue = 0;
    double m_dVoltage = 0.0;
    double m_dPressure = 0.0;
};
