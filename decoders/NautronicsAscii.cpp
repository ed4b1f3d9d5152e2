#include "decoders/NautronicsAscii.h"

#include "core/text/FiniteNumber.h"
#include "core/text/TextFields.h"
#include "core/time/TimeOfDayFields.h"

#include <cstdlib>
#include <string>

namespace
{
constexpr size_t kTimeField = 3;

// The text after the first occurrence of tag; null when the line has none.
const char* AfterTag(const std::string& line, const char* tag)
{
    const size_t at = line.find(tag);
    return at == std::string::npos ? nullptr : line.c_str() + at + 2;
}

uint16_t Word(const char* text)
{
    return static_cast<uint16_t>(std::strtoul(text, nullptr, 10));
}
} // namespace

void CNautronicsAscii::Reset()
{
    CTerminatedDecoder::Reset();
    m_wHours = m_wMinutes = m_wSeconds = m_wMilliSeconds = m_wBeaconId = m_wError = 0;
    m_dRoll = m_dPitch = m_dHeading = m_dXCoordinate = m_dYCoordinate = m_dDepth = 0.0;
}

bool CNautronicsAscii::Decode(SYSTEMTIME* dataTime, bool useMessageTime)
{
    const std::string line = MessageText();
    if (line.empty() || line.back() != GetTerminator())
        return false;
    CStringArray fields;
    // A line too short to hold the time field is not a telegram.
    if (SplitTextAnyOf(line.c_str(), fields, " ", false, true) <= static_cast<int>(kTimeField))
        return false;
    CStringArray timeParts;
    const int parts = SplitTextAnyOf(fields[kTimeField], timeParts, ":", false, true);
    if (parts != 3 && parts != 4)
        return false;
    m_wHours = Word(timeParts[0]);
    m_wMinutes = Word(timeParts[1]);
    m_wSeconds = Word(timeParts[2]);
    m_wMilliSeconds = parts == 4 ? Word(timeParts[3]) : 0;
    if (useMessageTime)
    {
        const double seconds = m_wSeconds + m_wMilliSeconds / 1000.0;
        // A clock past its fields' range names no time; stamped, it would land on another day.
        if (!Vek::core::ClockSecondsOfDay(m_wHours, m_wMinutes, seconds))
            return false;
        SetMessageTime(dataTime, m_wHours, m_wMinutes, seconds);
    }
    else
        SetMessageTime(dataTime);

    const char* beacon = AfterTag(line, "B:");
    if (beacon == nullptr)
        return false;
    m_wBeaconId = Word(beacon);
    const struct
    {
        const char* tag;
        double* value;
    } decimals[] = {{"R:", &m_dRoll},        {"P:", &m_dPitch},       {"H:", &m_dHeading},
                    {"X:", &m_dXCoordinate}, {"Y:", &m_dYCoordinate}, {"D:", &m_dDepth}};
    for (const auto& decimal : decimals)
    {
        const char* text = AfterTag(line, decimal.tag);
        // A tag without a finite number after it is as good as missing: strtod would make a 0 of it.
        if (text == nullptr || !ReadFiniteNumber(text, *decimal.value))
            return false;
    }
    // The error code is optional.
    if (const char* error = AfterTag(line, "E:"))
        m_wError = Word(error);
    m_bMessageDecoded = true;
    return true;
}

Vek::decoders::UsblFix CNautronicsAscii::Fix() const
{
    return {m_wBeaconId, m_dXCoordinate, m_dYCoordinate, m_dDepth, m_dHeading, m_dRoll, m_dPitch};
}
