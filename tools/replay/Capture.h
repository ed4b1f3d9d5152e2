// Recorded sensor input for a replay: the datagrams of a capture file, each with the time it was received.
#pragma once

#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <filesystem>
#include <istream>
#include <stdexcept>
#include <vector>

namespace Vek::tools
{
struct Datagram
{
    std::vector<uint8_t> bytes;
    SYSTEMTIME time{};
};

class CaptureError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The largest UDP payload over IPv4: no datagram of a capture is longer.
constexpr uint32_t kLargestDatagram = 65507;

// A datagram file: records of a 32-bit little-endian byte count, a 64-bit little-endian receive time in
// microseconds since 1970-01-01 00:00:00 UTC and the datagram's bytes. Throws CaptureError on a record
// that is cut short or longer than a datagram can be.
std::vector<Datagram> ReadDatagramFile(std::istream& in);
// The record of one datagram in that form.
std::vector<uint8_t> DatagramRecord(const std::vector<uint8_t>& bytes, int64_t unixMicroseconds);

// A raw byte stream cut into datagrams of chunkSize bytes (the last may be shorter), the first received
// at startUnixSeconds and each further one intervalMilliseconds later.
std::vector<Datagram> ReadRawStream(std::istream& in, int chunkSize, int64_t startUnixSeconds,
                                    int intervalMilliseconds);

SYSTEMTIME UnixMicrosecondsToSystemTime(int64_t microseconds);
} // namespace Vek::tools
