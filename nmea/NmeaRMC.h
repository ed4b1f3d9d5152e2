// CNmeaRMC: RMC recommended minimum data: time, status, position, speed, course, date, variation and mode.
#pragma once

#include "nmea/NmeaBase.h"

class CNmeaRMC : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaRMC)

public:
    int Decode(const CNmea0183& sentence) override;
    // The sentence of the stored values with the talker, for example "GP"; variation and mode left out.
    virtual CString Encode(const CString& talker) const;

    int GetTime(int& hours, int& minutes, double& seconds) const;
    int GetStatus(char& status) const { return Get(1, m_cStatus, status); }
    int GetLatitude(double& latitude) const { return Get(2, m_dLatitude, latitude); }
    int GetLongitude(double& longitude) const { return Get(3, m_dLongitude, longitude); }
    int GetSpeed(double& knots) const { return Get(4, m_dSpeed, knots); }
    int GetCourse(double& degrees) const { return Get(5, m_dCourse, degrees); }
    // Day, month and four-digit year.
    int GetDate(int& day, int& month, int& year) const;
    int GetVariation(double& degrees) const { return Get(7, m_dVariation, degrees); }
    int GetMode(char& mode) const { return Get(8, m_cMode, mode); }

private:
    int m_nHours = 0;
    int m_nMinutes = 0;
    double m_dSeconds = 0.0;
    char m_cStatus = 0;
    double m_dLatitude = 0.0;
    double m_dLongitude = 0.0;
    double m_dSpeed = 0.0;
    double m_dCourse = 0.0;
    int m_nDay = 0;
    int m_nMonth = 0;
    int m_nYear = 0;
    double m_dVariation = 0.0;
    char m_cMode = 0;
};
