// CNmeaGLL: GLL geographic position with its time, status and mode.
#pragma once

#include "nmea/NmeaBase.h"

class CNmeaGLL : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaGLL)

public:
    int Decode(const CNmea0183& sentence) override;

    int GetLatitude(double& latitude) const { return Get(0, m_dLatitude, latitude); }
    int GetLongitude(double& longitude) const { return Get(1, m_dLongitude, longitude); }
    int GetTime(int& hours, int& minutes, double& seconds) const;
    // Hands on the letter as it was read: a return of 1 means that a status was sent, not that the
    // fix is good.
    int GetStatus(char& status) const { return Get(3, m_cStatus, status); }
    int GetMode(char& mode) const { return Get(4, m_cMode, mode); }

private:
    double m_dLatitude = 0.0;
    double m_dLongitude = 0.0;
    // The three parts of the time share bit 2 and are given out together.
    int m_nHours = 0;
    int m_nMinutes = 0;
    double m_dSeconds = 0.0;
    char m_cStatus = 0;
    char m_cMode = 0;
};
