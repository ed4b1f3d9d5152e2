// CNmeaTLL: TLL target latitude and longitude, with the target's number, name, time, status and reference.
#pragma once

#include "nmea/NmeaBase.h"

class CNmeaTLL : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaTLL)

public:
    static constexpr int kNameSize = 16;

    int Decode(const CNmea0183& sentence) override;

    int GetTargetNumber(int& number) const { return Get(0, m_nTargetNumber, number); }
    int GetLatitude(double& latitude) const { return Get(1, m_dLatitude, latitude); }
    int GetLongitude(double& longitude) const { return Get(2, m_dLongitude, longitude); }
    // The zero-terminated name, at most 15 characters.
    int GetTargetName(char (&name)[kNameSize]) const;
    int GetTime(int& hours, int& minutes, double& seconds) const;
    int GetStatus(char& status) const { return Get(5, m_cStatus, status); }
    int GetReference(char& reference) const { return Get(6, m_cReference, reference); }

private:
    int m_nTargetNumber = 0;
    double m_dLatitude = 0.0;
    double m_dLongitude = 0.0;
    char m_szName[kNameSize] = {};
    int m_nHours = 0;
    int m_nMinutes = 0;
    double m_dSeconds = 0.0;
    char m_cStatus = 0;
    char m_cReference = 0;
};
