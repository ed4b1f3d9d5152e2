// CNmeaMWV: MWV wind speed and angle, relative or true, with unit conversions and the true wind.
#pragma once

#include "nmea/NmeaBase.h"

class CNmeaMWV : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaMWV)

public:
    int Decode(const CNmea0183& sentence) override;

    int GetAngle(double& degrees) const { return Get(0, m_dAngle, degrees); }
    // 'R' relative, 'T' true.
    int GetReference(char& reference) const { return Get(1, m_cReference, reference); }
    // The speed as sent, in the unit of GetSpeedUnit: 'K' km/h, 'M' m/s, 'N' knots.
    int GetSpeed(double& speed) const { return Get(2, m_dSpeed, speed); }
    int GetSpeedUnit(char& unit) const { return Get(3, m_cUnit, unit); }
    int GetStatus(char& status) const { return Get(4, m_cStatus, status); }
    // The speed converted from its unit; none when the unit is missing or unknown.
    int GetSpeedKnots(double& knots) const;
    int GetSpeedMps(double& mps) const;
    int GetSpeedKmh(double& kmh) const;
    // The wind in knots and the direction it comes from, from a valid sentence and the ship's speed over
    // ground (knots), course over ground and heading (degrees); relative wind is turned into true wind.
    int GetTrueWind(double shipSpeed, double shipCourse, double shipHeading, double& speed,
                    double& direction) const;

private:
    // The speed times the factor of the unit letter ('K', 'M', 'N').
    int GetConverted(double fromKmh, double fromMps, double fromKnots, double& out) const;

    double m_dAngle = 0.0;
    char m_cReference = 0;
    double m_dSpeed = 0.0;
    char m_cUnit = 0;
    char m_cStatus = 0;
};
