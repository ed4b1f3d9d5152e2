// Encoder of PingDSP "PING" messages written from the format's layout: the fixed payload fields, then the
// sentence, side-scan and beam tables, so that the decoder tests feed pings of known values.
#pragma once

#include "decoders/tests/SensorEncoders.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vek::decoders::test
{
struct PingDspSentence
{
    int64_t seconds = 0;
    uint32_t nanoseconds = 0;
    // Without CR LF; written NUL-terminated from byte 16 of the 280-byte entry.
    std::string text;
};

struct PingDspBeam
{
    float range = 0.0f;
    float angle = 0.0f;
    float third = 0.0f;
};

struct PingDspPing
{
    uint32_t pingNumber = 42;
    // 2024-05-01 12:34:56.25 UTC.
    int64_t seconds = 1714566896;
    uint32_t nanoseconds = 250000000;
    float rangeDivisor = 2.0f;
    float soundVelocity = 1500.0f;
    float channelValues[2] = {1.5f, 2.5f};
    float sampleRate = 40000.5f;
    std::vector<PingDspSentence> sentences = DefaultSentences();
    std::vector<float> amplitudes[2] = {{256.0f, 512.0f, -5.0f}, {20000000.0f, 1024.0f}};
    std::vector<PingDspBeam> ss3dBeams[2] = {{{10.0f, 0.5f, 1500.0f}}, {{20.0f, -0.25f, 2500.0f}}};
    std::vector<PingDspBeam> bathyBeams[2] = {{{100.0f, 0.5f, 3000.0f}, {120.0f, 0.25f, 3500.0f}},
                                              {{200.0f, -0.5f, 4000.0f}}};

    // GGA, RMC, ZDA, HDT, VNYCM, GGK and a TSS1 string, each stamped with the ping time.
    static std::vector<PingDspSentence> DefaultSentences();
};

// The sentence text with its checksum, without CR LF.
std::string NmeaWithChecksum(const std::string& body);
Bytes EncodePingDsp(const PingDspPing& ping);
// The payload length field of an encoded message, at byte 16.
void SetPingDspLength(Bytes& message, uint32_t length);
} // namespace Vek::decoders::test
