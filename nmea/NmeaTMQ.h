// CNmeaTMQ: TMQ sentence: a number, a position, a time and the values of fields 7 to 9.
#pragma once

#include "nmea/NmeaBase.h"

// Keeps the decoded values beside the validity bits of the base class. The number each getter
// passes must match the SetValid call for that member in Decode, or a value is reported by the
// state of another field. Bit 3 covers hours, minutes and seconds together.
class CNmeaTMQ : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaTMQ)

public:
    int Decode(const CNmea0183& sentence) override;

    int GetNumber(int& number) const { return Get(0, m_nNumber, number); }
    int GetLatitude(double& latitude) const { return Get(1, m_dLatitude, latitude); }
    int GetLongitude(double& longitude) const { return Get(2, m_dLongitude, longitude); }
    int GetTime(int& hours, int& minutes, double& seconds) const;
    int GetField7Value(double& value) const { return Get(4, m_dValues[0], value); }
    int GetField8Value(double& value) const { return Get(5, m_dValues[1], value); }
    int GetField9Value(double& value) const { return Get(6, m_dValues[2], value); }

private:
    int m_nNumber = 0;
    double m_dLatitude = 0.0;
    double m_dLongitude = 0.0;
    int m_nHours = 0;
    int m_nMinutes = 0;
    double m_dSeconds = 0.0;
    // Element i belongs to field 7 + i and bit 4 + i.
    double m_dValues[3] = {};
};
