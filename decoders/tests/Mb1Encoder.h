// Encoder of Teledyne Odom MB1 "TDYMB01" and "TDYRTA1" messages written from the format's layout, so that
// the decoder tests feed pings, side-scan records and time stamps of known values.
#pragma once

#include "decoders/tests/SensorEncoders.h"

#include <cstdint>
#include <vector>

namespace Vek::decoders::test
{
struct Mb1Message
{
    enum class Record : uint8_t
    {
        Bathy,
        Snippets,
        Sidescan,
    };
    Record record = Record::Bathy;
    uint8_t systemId = 3;
    uint32_t pingNumber = 4711;
    uint8_t formatVersion = 6;
    // The time record; no time record at all without it.
    bool withTime = true;
    uint16_t year = 2023;
    uint8_t month = 1, day = 12, hour = 10, minute = 20, second = 5;
    uint64_t fraction = 50000; // 10 µs
    // The ping-information record; no such record without it.
    bool withPingInfo = true;
    float sampleRate = 10000.0f;
    float soundVelocity = 1500.0f;
    std::vector<float> angleA{-0.5f, 0.0f, 0.5f};
    std::vector<float> angleB{0.01f, 0.0f, -0.01f};
    std::vector<float> travelTime{2000.0f, 1500.0f, 2200.0f};
    // The quality record, written when not empty.
    std::vector<float> quality{300.0f, 17.9f, 0.0f};
    std::vector<float> port{1000.7f, -3.0f, 20.0f, 400000.0f};
    std::vector<float> starboard{5.0f, 10.0f};
};

// A "TDYMB01" message: header, time, ping information and the one record of its kind.
Bytes EncodeMb1(const Mb1Message& message);

struct Mb1TimeStamp
{
    int32_t year = 2023;
    uint16_t month = 1, day = 12, hour = 10, minute = 20, second = 5;
    uint32_t fraction = 50000; // 10 µs
    Bytes body;
};

// A "TDYRTA1" message with its body.
Bytes EncodeMb1TimeStamp(const Mb1TimeStamp& stamp);
} // namespace Vek::decoders::test
