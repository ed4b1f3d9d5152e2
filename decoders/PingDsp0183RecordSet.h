// The NMEA sentences a PingDSP processor passes on inside its pings: one parsed object per sentence kind,
// with the time stamp of the last sentence of each kind, queried by sentence id.
#pragma once

#include "nmea/NmeaGGA.h"
#include "nmea/NmeaGGK.h"
#include "nmea/NmeaHDT.h"
#include "nmea/NmeaRMC.h"
#include "nmea/NmeaVNYCM.h"
#include "nmea/NmeaZDA.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <map>

class PingDsp0183RecordSet
{
public:
    // The sentence ids of the holder's identifier tables.
    static constexpr int kGGA = 6;
    static constexpr int kHDT = 9;
    static constexpr int kRMC = 15;
    static constexpr int kZDA = 23;
    static constexpr int kVNYCM = 1016;
    static constexpr int kGGK = 1017;

    PingDsp0183RecordSet();
    PingDsp0183RecordSet(const PingDsp0183RecordSet&) = delete;
    PingDsp0183RecordSet& operator=(const PingDsp0183RecordSet&) = delete;

    // Marks every sentence stale and forgets the time stamps.
    void Reset();
    // The id of the sentence the text was taken into, its time kept under that id; 0 (nothing kept) for
    // a sentence of another kind or one its class refused.
    int DecodeSentence(const CString& text, const SYSTEMTIME& time);
    int DecodeSentenceUntimed(const CString& text);
    // The stored time stamp of the id, overwritten by the date and time of day the sentence itself holds;
    // true when a stamp was stored or the sentence gave both date and time.
    bool GetSentenceTime(int id, SYSTEMTIME& out) const;

    // 1 with the value written when the sentence of the id holds it valid; 0 for other ids.
    int GetLatitude(int id, double& latitude) const;
    int GetLongitude(int id, double& longitude) const;
    int GetHeight(int id, double& height) const;
    int GetQuality(int id, int& quality) const;
    int GetSatelliteCount(int id, int& satellites) const;
    int GetDop(int id, double& dop) const;
    int GetCorrectionAge(int id, double& age) const;
    int GetStationId(int id, int& station) const;
    int GetHeading(int id, double& heading) const;
    int GetPitch(int id, double& pitch) const;
    int GetRoll(int id, double& roll) const;

private:
    bool GetDate(int id, int& year, int& month, int& day) const;
    bool GetTimeOfDay(int id, int& hours, int& minutes, double& seconds) const;

    CNmeaGGA m_gga;
    CNmeaHDT m_hdt;
    CNmeaRMC m_rmc;
    CNmeaZDA m_zda;
    CNmeaVNYCM m_vnycm;
    CNmeaGGK m_ggk;
    std::map<int, CNmeaBase*> m_sentences;
    std::map<int, SYSTEMTIME> m_times;
};
