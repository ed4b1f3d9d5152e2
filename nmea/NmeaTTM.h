// CNmeaTTM: TTM tracked target: range, bearing, motion, closest point of approach, name, status and time.
#pragma once

#include "nmea/NmeaBase.h"

// Holds one target report, with a validity bit for each field. Numbers are kept as sent, and the
// letters that qualify them have getters and bits of their own, so a caller must fetch both and
// check both results. Bit numbers are shared with Decode in the source file and must change there
// too.
class CNmeaTTM : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaTTM)

public:
    // Refuses a sentence whose formatter is not TTM.
    int Decode(const CNmea0183& sentence) override;

    int GetTargetNumber(int& number) const { return Get(0, m_nTargetNumber, number); }
    int GetDistance(double& distance) const { return Get(1, m_dDistance, distance); }
    // Meaningful only together with GetBearingUnit, as the bearing is not converted.
    int GetBearing(double& bearing) const { return Get(2, m_dBearing, bearing); }
    int GetBearingUnit(char& unit) const { return Get(3, m_cBearingUnit, unit); }
    int GetSpeed(double& speed) const { return Get(4, m_dSpeed, speed); }
    int GetCourse(double& course) const { return Get(5, m_dCourse, course); }
    int GetCourseUnit(char& unit) const { return Get(6, m_cCourseUnit, unit); }
    int GetCpa(double& distance) const { return Get(7, m_dCpa, distance); }
    int GetTcpa(double& time) const { return Get(8, m_dTcpa, time); }
    int GetTargetName(CString& name) const { return Get(9, m_strName, name); }
    // The raw letter; GetStatusText turns the same member and bit 10 into a word.
    int GetStatus(char& status) const { return Get(10, m_cStatus, status); }
    // "Lost", "Querying", "Tracking" or "Unknown".
    int GetStatusText(CString& text) const;
    int GetReference(char& reference) const { return Get(11, m_cReference, reference); }
    int GetTime(int& hours, int& minutes, double& seconds) const;
    int GetAcquisition(char& acquisition) const { return Get(13, m_cAcquisition, acquisition); }
    // Bit 14 is out of line with the sentence, where this field comes before the name.
    int GetUnits(char& units) const { return Get(14, m_cUnits, units); }

private:
    int m_nTargetNumber = 0;
    double m_dDistance = 0.0;
    double m_dBearing = 0.0;
    char m_cBearingUnit = 0;
    double m_dSpeed = 0.0;
    char m_cUnits = 0;
    double m_dCourse = 0.0;
    char m_cCourseUnit = 0;
    double m_dCpa = 0.0;
    double m_dTcpa = 0.0;
    // Emptied at each accepted Decode before the name field is read.
    CString m_strName;
    char m_cStatus = 0;
    char m_cReference = 0;
    int m_nHours = 0;
    int m_nMinutes = 0;
    double m_dSeconds = 0.0;
    char m_cAcquisition = 0;
};
