// One good message of each decoder keyword's format with what the framing tests need of it, made with
// the encoders of the decoder tests: shared by the decoder table test, the fixture generator and the
// decoder benchmark.
#pragma once

#include "decoders/tests/SensorEncoders.h"
#include "platform/win32/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Vek::decoders::test
{
inline constexpr size_t kNoChecksum = SIZE_MAX;

struct DecoderSample
{
    std::string keyword;
    Bytes message;
    // The decoder takes one message per datagram: its framing does not cross datagrams.
    bool perDatagram;
    // A byte of the checksum, kNoChecksum for a format without one that the decoder checks.
    size_t checksumByte;
    // The message with its length field claiming more bytes than follow; empty for a format without one.
    std::function<Bytes(Bytes)> overLong;
    // A receive time that the message's own time fits.
    SYSTEMTIME received;
};

// In the order of the decoder table.
std::vector<DecoderSample> DecoderSamples();
} // namespace Vek::decoders::test
