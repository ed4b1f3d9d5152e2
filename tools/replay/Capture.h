// Recorded sensor input for a replay: datagrams with the times at which the driver would have received them.
#pragma once

#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <istream>
#include <stdexcept>
#include <vector>

namespace Vek::tools
{
struct TimedDatagram
{
    std::vector<uint8_t> bytes;
    SYSTEMTIME time{};
};

class CaptureError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The datagrams in order, the first received at startUnixSeconds and each next one intervalMilliseconds
// later.
std::vector<TimedDatagram> TimeDatagrams(const std::vector<std::vector<uint8_t>>& datagrams,
                                         int64_t startUnixSeconds, int intervalMilliseconds);

// The datagrams of a capture that holds their arrivals (nanoseconds since 1970, UTC), each received at its
// own, as the driver received them when they were recorded.
std::vector<TimedDatagram> TimeDatagramsAtArrivals(const std::vector<std::vector<uint8_t>>& datagrams,
                                                   const std::vector<int64_t>& arrivalNanoseconds);

// A raw byte stream cut into datagrams of chunkSize bytes (the last may be shorter), timed as above.
// Throws CaptureError for a chunk size that no datagram can have.
std::vector<TimedDatagram> ReadRawStream(std::istream& in, int chunkSize, int64_t startUnixSeconds,
                                         int intervalMilliseconds);

SYSTEMTIME UnixMicrosecondsToSystemTime(int64_t microseconds);
} // namespace Vek::tools
