#include "driverfw/framing/CTerminatedDecoder.h"

#include "core/time/TimeConversions.h"
#include "core/time/TimeOfDayFields.h"
#include "core/time/VEKTime.h"

#include <cmath>
#include <optional>

std::string CTerminatedDecoder::MessageText() const
{
    const std::span<const uint8_t> held = m_buffer.Span();
    return std::string(held.begin(), held.end());
}

void CTerminatedDecoder::SetMessageTime(const SYSTEMTIME* dataTime)
{
    m_dataTime = dataTime != nullptr ? *dataTime : SYSTEMTIME{};
}

void CTerminatedDecoder::SetMessageTime(const SYSTEMTIME* dataTime, int hour, int minute, double seconds)
{
    SetMessageTime(dataTime);
    m_dataTime = Vek::framing::TimeOfDayNear(m_dataTime, hour, minute, seconds);
}

namespace Vek::framing
{
SYSTEMTIME TimeOfDayNear(const SYSTEMTIME& reference, int hour, int minute, double seconds)
{
    const std::optional<double> clock = Vek::core::ClockSecondsOfDay(hour, minute, seconds);
    if (!clock)
        return SYSTEMTIME{};
    const double whole = std::floor(*clock);
    // The fraction of a seconds value read from text or made of whole milliseconds lies a rounding error
    // below the millisecond it names.
    const double milliseconds = std::floor((*clock - whole) * 1000.0 + 1e-6);
    CVEKTime time;
    time.SetSecondsOfDayNear(CVEKTime(SystemTimeToMjdTime(reference)), whole + milliseconds / 1000.0);
    return TimeToSystemTime(time);
}
} // namespace Vek::framing
