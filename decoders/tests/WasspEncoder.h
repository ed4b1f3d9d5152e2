// Encoders of the WASSP stream's messages (the uncorrected and corrected bathymetry pings, the generic
// sensor line and any other kind) and of the WASSP_F ping, written from the formats' layouts, so that the
// decoder tests feed messages of known values.
#pragma once

#include "decoders/tests/SensorEncoders.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vek::decoders::test
{
// Sync bytes, the total length (or lengthField when not negative), the eight type characters, the body
// from offset 20 and the 4-byte trailer.
Bytes EncodeWasspMessage(const std::string& type, const Bytes& body, int64_t lengthField = -1);

// The sensor line with its time of day in milliseconds.
Bytes EncodeWasspGenericSensor(double milliseconds, const std::string& line);

struct WasspCorrectedBeam
{
    float x = 1.0f;
    float y = 2.0f;
    float depth = 10.0f;
    float further = 7.0f;
    uint8_t quality = 3;
};
struct WasspCorrectedPing
{
    int32_t pingNumber = 42;
    double latitude = 52.25;
    double longitude = 4.5;
    float gyro = 90.0f;
    float roll = 1.5f;
    float pitch = -2.5f;
    float heave = 0.25f;
    float tide = 0.5f;
    std::vector<WasspCorrectedBeam> beams{WasspCorrectedBeam{},
                                          WasspCorrectedBeam{-3.0f, 4.0f, 0.0f, 1.0f, 1}};
    // The beam count written, when not the number of beams.
    int64_t beamCount = -1;
};
Bytes EncodeWasspCorrectedPing(const WasspCorrectedPing& ping);

struct WasspUncorrectedBeam
{
    float travelTime = 2000.0f; // two-way, in samples
    float angle = 30.0f;
    uint8_t flags = 0xF6;
    float further = 5.0f;
};
struct WasspUncorrectedPing
{
    double milliseconds = 45296789.0; // 12:34:56.789
    uint8_t day = 1;
    uint8_t month = 5;
    uint16_t year = 2024;
    int32_t pingNumber = 17;
    float sampleRate = 1000.0f;
    float soundVelocity = 1480.0f;
    std::vector<WasspUncorrectedBeam> beams{WasspUncorrectedBeam{},
                                            WasspUncorrectedBeam{500.0f, -45.0f, 1, 0.0f}};
    int64_t beamCount = -1;
};
Bytes EncodeWasspUncorrectedPing(const WasspUncorrectedPing& ping);

struct WasspFBeam
{
    float x = -4.0f;
    float depth = 20.0f;
    uint8_t further = 9;
};
struct WasspFPing
{
    int32_t type = 4;
    float latitudeDegrees = -12.0f;
    float latitudeMinutes = 30.0f;
    float longitudeDegrees = 4.0f; // positive west
    float longitudeMinutes = 30.0f;
    float gyro = 45.0f;
    float pitch = 0.02f; // radians
    float roll = -0.01f;
    float heave = 0.3f;
    float tide = 1.25f;
    std::vector<WasspFBeam> beams{WasspFBeam{}, WasspFBeam{3.5f, 18.0f, 2}};
    int64_t beamCount = -1;
    // The total length written, when not the message's.
    int64_t lengthField = -1;
};
Bytes EncodeWasspF(const WasspFPing& ping);
} // namespace Vek::decoders::test
