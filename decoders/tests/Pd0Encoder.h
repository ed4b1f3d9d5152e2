// Encoder of PD0 ensembles written from the format's layout, so that the decoder tests feed ensembles of
// known values, with leaders of any length and blocks in any order.
#pragma once

#include "decoders/tests/SensorEncoders.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Vek::decoders::test
{
struct Pd0Ensemble
{
    // Fixed leader.
    uint8_t beams = 4;
    uint8_t cells = 3;
    uint16_t pings = 10;
    uint16_t cellLength = 50;   // cm
    uint8_t coordinates = 0x1F; // bits 3 and 4: earth
    uint16_t firstCell = 150;   // cm
    uint16_t pulseLength = 60;  // cm
    uint8_t beamAngle = 20;     // degrees
    size_t fixedLength = 59;
    // Variable leader.
    uint16_t ensemble = 5;
    uint8_t ensembleHigh = 1;
    uint16_t soundSpeed = 1500; // m/s
    uint16_t depth = 25;        // dm
    uint16_t heading = 12345;   // 0.01 degrees
    int16_t pitch = -150;       // 0.01 degrees
    int16_t roll = 275;
    uint16_t salinity = 35;     // ppt
    int16_t temperature = -100; // 0.01 degrees C
    uint8_t headingStdDev = 2;  // degrees
    uint8_t pitchStdDev = 3;    // 0.1 degrees
    uint8_t rollStdDev = 4;
    int32_t pressure = -20;         // decapascal
    uint32_t pressureVariance = 16; // decapascal squared
    std::array<uint8_t, 8> clock{20, 19, 6, 30, 23, 59, 58, 99};
    size_t variableLength = 65;
    // Per cell, beams 1 to 4 inside each; empty for values made from the cell and beam.
    std::vector<int16_t> velocity;
    std::vector<uint8_t> correlation, intensity, percentGood, status;
    // The blocks in the order of the offset table; an id without a block of its own gets ten bytes.
    std::vector<uint16_t> order{0x0000, 0x0080, 0x0100, 0x0200, 0x0300, 0x0400, 0x0500};
};

// The value of cell k, beam b that the encoder writes for an array left empty.
int16_t Pd0Velocity(int k, int b);
uint8_t Pd0Byte(uint16_t id, int k, int b);

// The ensemble with its header, offset table and checksum.
Bytes EncodePd0(const Pd0Ensemble& ensemble);
// The ensemble's checksum made to fit after its bytes changed.
void RefitPd0Checksum(Bytes& ensemble);
} // namespace Vek::decoders::test
