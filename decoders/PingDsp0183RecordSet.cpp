/*
 * Keeps the last sentence of each of six NMEA kinds and answers questions about it by sentence id.
 * Text goes through a CNmea0183 holder, whose id picks the object in m_sentences that decodes it,
 * and DecodeSentence then files the caller's stamp in m_times under the same id. The getters
 * dispatch on the id and return 0 or false for a kind that lacks the value. GetSentenceTime merges
 * the stamp with the date and clock the sentence holds, so text must be decoded before it is
 * queried.
 */
#include "decoders/PingDsp0183RecordSet.h"

#include "core/time/TimeConversions.h"
#include "core/time/TimeOfDayFields.h"
#include "nmea/Nmea0183.h"

#include <cmath>
#include <optional>

// The map points at this object's own members, so a copied map would still refer to the first
// object; that is why copying is deleted. A new kind needs its member, its id and a pair here, or
// its text is turned away with 0.
PingDsp0183RecordSet::PingDsp0183RecordSet()
    : m_sentences{{kGGA, &m_gga}, {kHDT, &m_hdt},     {kRMC, &m_rmc},
                  {kZDA, &m_zda}, {kVNYCM, &m_vnycm}, {kGGK, &m_ggk}}
{
}

void PingDsp0183RecordSet::Reset()
{
    for (auto& [id, sentence] : m_sentences)
        sentence->Clear();
    m_times.clear();
}

int PingDsp0183RecordSet::DecodeSentence(const CString& text, const SYSTEMTIME& time)
{
    const int id = DecodeSentenceUntimed(text);
    if (id != 0)
        m_times[id] = time;
    return id;
}

// Leaves m_times alone, so a stamp filed earlier under the same id stays in force. An id missing
// from the map ends the test before Decode is tried.
int PingDsp0183RecordSet::DecodeSentenceUntimed(const CString& text)
{
    CNmea0183 holder(1);
    const int id = holder.Parse(text);
    const auto found = m_sentences.find(id);
    if (found == m_sentences.end() || found->second->Decode(holder) != 1)
        return 0;
    return id;
}

// The RMC and GGK getters take day, month, year, the reverse of this signature, so keep the
// argument order. ZDA is read part by part and stops at the first part it lacks; the outputs count
// only when the result is true.
bool PingDsp0183RecordSet::GetDate(int id, int& year, int& month, int& day) const
{
    switch (id)
    {
    case kRMC:
        return m_rmc.GetDate(day, month, year) == 1;
    case kGGK:
        return m_ggk.GetDate(day, month, year) == 1;
    case kZDA:
        return m_zda.GetYear(year) == 1 && m_zda.GetMonth(month) == 1 && m_zda.GetDay(day) == 1;
    default:
        return false;
    }
}

// The upper bound of 61 lets a leap second such as 60.5 through, for GetSentenceTime to settle.
bool PingDsp0183RecordSet::GetTimeOfDay(int id, int& hours, int& minutes, double& seconds) const
{
    int taken = 0;
    switch (id)
    {
    case kGGA:
        taken = m_gga.GetTime(hours, minutes, seconds);
        break;
    case kRMC:
        taken = m_rmc.GetTime(hours, minutes, seconds);
        break;
    case kGGK:
        taken = m_ggk.GetTime(hours, minutes, seconds);
        break;
    case kZDA:
        taken = m_zda.GetTime(hours, minutes, seconds);
        break;
    default:
        break;
    }
    // Seconds a calendar field cannot hold give no time rather than a wrapped one.
    return taken == 1 && seconds >= 0.0 && seconds < 61.0;
}

bool PingDsp0183RecordSet::GetSentenceTime(int id, SYSTEMTIME& out) const
{
    const auto stored = m_times.find(id);
    const bool found = stored != m_times.end();
    // The stamp goes in first, so whatever the sentence does not give, such as the date of a GGA,
    // keeps the stamp's value.
    if (found)
        out = stored->second;
    int year = 0, month = 0, day = 0;
    const bool hasDate = GetDate(id, year, month, day);
    int hours = 0, minutes = 0;
    double seconds = 0.0;
    // A clock past its fields' range names no time; the leap second is given as its day's last millisecond.
    std::optional<double> clock;
    if (GetTimeOfDay(id, hours, minutes, seconds))
        clock = Vek::core::ClockSecondsOfDay(hours, minutes, seconds);
    const bool hasTime = clock.has_value();
    if (hasDate)
    {
        out.wYear = static_cast<WORD>(year);
        out.wMonth = static_cast<WORD>(month);
        out.wDay = static_cast<WORD>(day);
    }
    if (hasTime)
    {
        // If the clock comes back as 86399.999 for 23:59:60, taking off 86340 leaves 59.999, which
        // fits the second and millisecond fields.
        if (seconds >= 60.0)
            seconds = *clock - (hours * 3600.0 + minutes * 60.0);
        const double whole = std::trunc(seconds);
        out.wHour = static_cast<WORD>(hours);
        out.wMinute = static_cast<WORD>(minutes);
        out.wSecond = static_cast<WORD>(whole);
        // Truncated, but not by the rounding error of a fraction read from text: 59.9 s is 900 ms.
        out.wMilliseconds = static_cast<WORD>(std::floor((seconds - whole) * 1000.0 + 1e-6));
        // A time of day without its date goes on the stamp's date nearest to it: a sentence of 23:59:59
        // stamped just after midnight belongs to the day before, not to the end of the stamp's day.
        if (!hasDate && found)
            AlignSystemTimeDay(out, stored->second);
    }
    // Without a stamp, a date or a clock alone is not enough. The output may be partly filled even
    // when the result is false.
    return found || (hasDate && hasTime);
}

int PingDsp0183RecordSet::GetLatitude(int id, double& latitude) const
{
    switch (id)
    {
    case kGGA:
        return m_gga.GetLatitude(latitude);
    case kRMC:
        return m_rmc.GetLatitude(latitude);
    case kGGK:
        return m_ggk.GetLatitude(latitude);
    default:
        return 0;
    }
}

int PingDsp0183RecordSet::GetLongitude(int id, double& longitude) const
{
    switch (id)
    {
    case kGGA:
        return m_gga.GetLongitude(longitude);
    case kRMC:
        return m_rmc.GetLongitude(longitude);
    case kGGK:
        return m_ggk.GetLongitude(longitude);
    default:
        return 0;
    }
}

int PingDsp0183RecordSet::GetHeight(int id, double& height) const
{
    if (id == kGGA)
        return m_gga.GetEllipsoidHeight(height);
    return id == kGGK ? m_ggk.GetEllipsoidHeight(height) : 0;
}

int PingDsp0183RecordSet::GetQuality(int id, int& quality) const
{
    if (id == kGGA)
        return m_gga.GetQuality(quality);
    return id == kGGK ? m_ggk.GetQuality(quality) : 0;
}

int PingDsp0183RecordSet::GetSatelliteCount(int id, int& satellites) const
{
    if (id == kGGA)
        return m_gga.GetSatellites(satellites);
    return id == kGGK ? m_ggk.GetSatellites(satellites) : 0;
}

// GGA answers with its HDOP and GGK with its DOP, so the id decides which kind of dilution the
// caller gets.
int PingDsp0183RecordSet::GetDop(int id, double& dop) const
{
    if (id == kGGA)
        return m_gga.GetHDOP(dop);
    return id == kGGK ? m_ggk.GetDOP(dop) : 0;
}

int PingDsp0183RecordSet::GetCorrectionAge(int id, double& age) const
{
    return id == kGGA ? m_gga.GetAge(age) : 0;
}

int PingDsp0183RecordSet::GetStationId(int id, int& station) const
{
    return id == kGGA ? m_gga.GetStationId(station) : 0;
}

int PingDsp0183RecordSet::GetHeading(int id, double& heading) const
{
    return id == kHDT ? m_hdt.GetHeading(heading) : 0;
}

int PingDsp0183RecordSet::GetPitch(int id, double& pitch) const
{
    return id == kVNYCM ? m_vnycm.GetPitch(pitch) : 0;
}

int PingDsp0183RecordSet::GetRoll(int id, double& roll) const
{
    return id == kVNYCM ? m_vnycm.GetRoll(roll) : 0;
}
