// Encoder of Nortek DVL-500 records written from the format's layout: the header with its two
// checksums, bottom- and water-track data and averaged profiles, so that the decoder tests feed records
// of known values.
#pragma once

#include "decoders/tests/SensorEncoders.h"

#include <array>
#include <cstdint>

namespace Vek::decoders::test
{
// The record of id with its 10-byte header around data.
Bytes EncodeDvlRecord(uint8_t id, const Bytes& data);

struct DvlTrack
{
    std::array<uint8_t, 6> clock{124, 4,  1,
                                 12,  30, 15}; // year - 1900, month 0..11, day, hour, minute, second
    uint16_t hundredMicroseconds = 2500;
    uint32_t status = 0xFFFFF;
    float soundSpeed = 1500.5f;
    float temperature = 11.25f;
    float pressure = 3.5f;
    std::array<float, 4> beamVelocity{0.1f, -0.2f, 0.3f, -0.4f};
    std::array<float, 4> beamDistance{10.5f, 11.5f, 12.5f, 13.5f};
    std::array<float, 4> beamFom{0.01f, 0.02f, 0.03f, 0.04f};
    std::array<float, 4> beamDt1{0.1f, 0.2f, 0.3f, 0.4f};
    std::array<float, 4> beamDt2{0.15f, 0.25f, 0.35f, 0.45f};
    std::array<float, 4> velocity{0.5f, 0.2f, -0.05f, -0.06f}; // X, Y, Z1, Z2
    std::array<float, 4> fom{0.005f, 0.006f, 0.007f, 0.008f};
    std::array<float, 4> dt1{0.11f, 0.12f, 0.13f, 0.14f};
    std::array<float, 4> dt2{0.25f, 0.5f, 0.75f, 1.0f};
};
// The 212 bytes of bottom- or water-track data.
Bytes EncodeDvlTrack(const DvlTrack& track);

struct DvlProfile
{
    uint16_t configuration = 0x7E0; // velocity, amplitude, correlation, altimeter, raw altimeter, AST
    std::array<uint8_t, 6> clock{124, 0, 2, 3, 4, 5};
    uint16_t hundredMicroseconds = 5000;
    uint16_t soundSpeed = 15012; // 0.1 m/s
    int16_t temperature = -125;  // 0.01 degrees C
    uint32_t pressure = 12345;   // 0.001 dbar
    uint16_t heading = 27000;    // 0.01 degrees
    int16_t pitch = -250;
    int16_t roll = 125;
    int cells = 3;
    int coordinates = 1;
    int beams = 4;
    uint16_t cellSize = 500; // mm
    uint16_t blanking = 200; // mm
    uint16_t battery = 121;  // 0.1 V
    std::array<int16_t, 3> magnetometer{1, -2, 3};
    std::array<int16_t, 3> accelerometer{-4, 5, -6};
    int8_t velocityScaling = -3;
    uint32_t status = 0x12345;
    uint32_t ensemble = 77;
    float altimeterDistance = 12.75f;
    uint16_t altimeterQuality = 40;
    uint16_t altimeterStatus = 2;
    float astDistance = 13.5f;
    uint16_t astQuality = 50;
    int16_t astOffset = -7;
    float astPressure = 2.25f;
    uint32_t rawSamples = 9;
    uint16_t rawSampleDistance = 250;
    int16_t rawFirstSample = -3;
};
// The value of beam b, cell k that the encoder writes: velocities, amplitudes and correlations.
int16_t DvlVelocity(int b, int k);
uint8_t DvlAmplitude(int b, int k);
uint8_t DvlCorrelation(int b, int k);
// The 76-byte fixed part and the variable blocks of the configuration.
Bytes EncodeDvlProfile(const DvlProfile& profile);
} // namespace Vek::decoders::test
