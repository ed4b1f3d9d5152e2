// CNmeaVNYCM: the YCM attitude sentence of talker VN: yaw, pitch, roll and the value of field 13, as sent.
#pragma once

#include "nmea/NmeaBase.h"

class CNmeaVNYCM : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaVNYCM)

public:
    int Decode(const CNmea0183& sentence) override;

    int GetYaw(double& yaw) const { return Get(0, m_dValues[0], yaw); }
    int GetPitch(double& pitch) const { return Get(1, m_dValues[1], pitch); }
    int GetRoll(double& roll) const { return Get(2, m_dValues[2], roll); }
    int GetField13Value(double& value) const { return Get(3, m_dValues[3], value); }

private:
    // Yaw, pitch, roll and field 13.
    double m_dValues[4] = {};
};
