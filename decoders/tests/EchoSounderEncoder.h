// Encoder of the CEESCOPE ("CEE") and ODOM MK3 ("MK3") ping messages, written from their layout, so that
// the decoder tests feed messages of known values.
#pragma once

#include <cstdint>
#include <vector>

namespace Vek::decoders::test
{
struct EchoSounderPing
{
    bool mk3 = false;
    char channel = '1';
    char unit = 'M';
    uint32_t pingNumber = 77;
    uint16_t side = 0;
    uint32_t timeOfDay = 43200000; // ms
    uint32_t depth = 1234;         // resolution units
    uint16_t draft = 150;
    uint16_t offset = 20;
    uint32_t highGate = 500;
    uint32_t lowGate = 3000;
    uint16_t scaleWidth = 30; // whole units
    uint16_t endOfScale = 30;
    uint8_t motionSwitch = 0;
    uint8_t motionStatus = 0;
    // Heave, roll and pitch of a CEE message; an MK3 message swaps heave and pitch.
    int16_t motion40 = 0;
    int16_t roll = 0;
    int16_t motion44 = 0;
    int32_t tide = -125; // CEE only
    uint16_t sampleCount = 0;
    uint16_t bytesPerSample = 1;
    uint32_t sampleRate = 25000;
    // Sample bytes as sent; when empty, sampleCount x bytesPerSample bytes counting up.
    std::vector<uint8_t> samples;
};

// The big-endian message: header, then the samples.
std::vector<uint8_t> EncodeEchoSounderPing(const EchoSounderPing& ping);
} // namespace Vek::decoders::test
