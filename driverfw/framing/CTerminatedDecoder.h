// The base of the decoders whose messages end with one fixed byte: the feeder cuts the stream at that
// byte and hands over exactly one whole message per Decode, after a Reset.
#pragma once

#include "driverfw/framing/CBaseDecoder.h"

#include <string>

class CTerminatedDecoder : public CBaseDecoder
{
public:
    // The byte that ends a message of the format.
    virtual char GetTerminator() = 0;

protected:
    // The whole buffer as the one message; Decode never removes bytes from it.
    std::string MessageText() const;
    // The message time is the data time; with the sensor's own time of day it takes that instead, on the
    // date nearest to the data time, so a message stamped just before midnight and received just after
    // keeps its own day.
    void SetMessageTime(const SYSTEMTIME* dataTime);
    void SetMessageTime(const SYSTEMTIME* dataTime, int hour, int minute, double seconds);
};

namespace Vek::framing
{
// The time of day (milliseconds truncated) on the date nearest to reference; all zero, no time, when the
// fields name no time of day (Vek::core::ClockSecondsOfDay, which also says where a leap second goes).
SYSTEMTIME TimeOfDayNear(const SYSTEMTIME& reference, int hour, int minute, double seconds);
} // namespace Vek::framing
