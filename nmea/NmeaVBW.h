// CNmeaVBW: VBW dual ground and water speed, longitudinal and transverse, with their status letters.
#pragma once

#include "nmea/NmeaBase.h"

// Stores two speed pairs, each with a status letter. The letters are not applied to the speeds: a
// getter reports only whether its own field was read, so a caller who cares about the status must
// fetch it as well. Bits 0 to 2 belong to water, 3 to 5 to ground.
class CNmeaVBW : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaVBW)

public:
    int Decode(const CNmea0183& sentence) override;

    int GetLongitudinalWaterSpeed(double& knots) const { return Get(0, m_dWaterLongitudinal, knots); }
    int GetTransverseWaterSpeed(double& knots) const { return Get(1, m_dWaterTransverse, knots); }
    int GetWaterStatus(char& status) const { return Get(2, m_cWaterStatus, status); }
    int GetLongitudinalGroundSpeed(double& knots) const { return Get(3, m_dGroundLongitudinal, knots); }
    int GetTransverseGroundSpeed(double& knots) const { return Get(4, m_dGroundTransverse, knots); }
    int GetGroundStatus(char& status) const { return Get(5, m_cGroundStatus, status); }

private:
    double m_dWaterLongitudinal = 0.0;
    double m_dWaterTransverse = 0.0;
    char m_cWaterStatus = 0;
    double m_dGroundLongitudinal = 0.0;
    double m_dGroundTransverse = 0.0;
    char m_cGroundStatus = 0;
};
