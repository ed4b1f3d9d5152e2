// CNmeaLLQ: LLQ local grid position: time, date, easting, northing, quality figures and height.
#pragma once

#include "nmea/NmeaBase.h"

// LLQ has no entry in the sentence table: callers pick this class by the formatter themselves.
class CNmeaLLQ : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaLLQ)

public:
    int Decode(const CNmea0183& sentence) override;

    // Whole seconds and milliseconds, both truncated toward zero.
    int GetTime(int& hours, int& minutes, int& seconds, int& milliseconds) const;
    // The two-digit year as sent, month and day.
    int GetDate(int& year, int& month, int& day) const;
    int GetEasting(double& easting) const { return Get(2, m_dEasting, easting); }
    int GetNorthing(double& northing) const { return Get(3, m_dNorthing, northing); }
    int GetGpsQuality(int& quality) const { return Get(4, m_nGpsQuality, quality); }
    int GetSatellites(int& satellites) const { return Get(5, m_nSatellites, satellites); }
    int GetPositionQuality(float& quality) const;
    int GetHeight(double& height) const { return Get(7, m_dHeight, height); }

private:
    int m_nHours = 0;
    int m_nMinutes = 0;
    double m_dSeconds = 0.0;
    int m_nDay = 0;
    int m_nMonth = 0;
    int m_nYear = 0;
    double m_dEasting = 0.0;
    double m_dNorthing = 0.0;
    int m_nGpsQuality = 0;
    int m_nSatellites = 0;
    double m_dPositionQuality = 0.0;
    double m_dHeight = 0.0;
};
