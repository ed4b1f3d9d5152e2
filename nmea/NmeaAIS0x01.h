// CNmeaAIS0x01: AIS message 1, the position report: MMSI, rate of turn, position, speed, course and heading.
#pragma once

#include "nmea/NmeaBase.h"

// Holds one decoded AIS position report and gives out its values. Decode sets a validity bit for
// each field it accepts, and the getters test that bit, which is the field's number in the
// sentence less 2: field 4 has bit 2, field 14 bit 12. Keep both sides in step when a field
// changes.
class CNmeaAIS0x01 : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaAIS0x01)

public:
    int Decode(const CNmea0183& sentence) override;

    int GetMmsi(int& mmsi) const { return Get(0, m_nMmsi, mmsi); }
    // Gives the signed number of the field as it stands, -127 to 127; without bit 1 it returns 0
    // and leaves rate untouched.
    int GetRateOfTurn(double& rate) const;
    int GetField4(int& value) const { return Get(2, m_nField4, value); }
    int GetLongitude(double& longitude) const { return Get(3, m_dLongitude, longitude); }
    int GetLatitude(double& latitude) const { return Get(4, m_dLatitude, latitude); }
    int GetSpeed(double& knots) const { return Get(5, m_dSpeed, knots); }
    int GetCourse(double& course) const { return Get(6, m_dCourse, course); }
    int GetHeading(double& heading) const { return Get(7, m_dHeading, heading); }
    int GetTimeStamp(int& second) const { return Get(8, m_nTimeStamp, second); }
    int GetField11(int& value) const { return Get(9, m_nField11, value); }
    int GetField12(int& value) const { return Get(10, m_nField12, value); }
    int GetField13(int& value) const { return Get(11, m_nField13, value); }
    int GetField14(char& value) const { return Get(12, m_cField14, value); }

private:
    int m_nMmsi = 0;
    int m_nRateOfTurn = 0;
    int m_nField4 = 0;
    double m_dLongitude = 0.0;
    double m_dLatitude = 0.0;
    double m_dSpeed = 0.0;
    double m_dCourse = 0.0;
    double m_dHeading = 0.0;
    // May hold a refused value, so read it through the getter.
    int m_nTimeStamp = 0;
    int m_nField11 = 0;
    int m_nField12 = 0;
    int m_nField13 = 0;
    char m_cField14 = 0;
};
