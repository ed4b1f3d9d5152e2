// Encoder of Septentrio SBF blocks, written from the block layouts, so that the decoder tests feed
// streams of known values: whole blocks with their header, length and CRC, and the blocks the decoder reads.
#pragma once

#include "decoders/tests/SensorEncoders.h"

#include <cstdint>

namespace Vek::decoders::test
{
// The fields of a block at their offsets from the block start, header included; the little-endian filler
// of the ANPP tests serves SBF blocks alike.
using SbfData = AnppData;

// The block with its sync pair, the number (revision 0), the length and the CRC filled in; the data's first
// 8 bytes make room for the header and its size is padded to a multiple of 4.
Bytes EncodeSbf(uint16_t number, SbfData data, bool corruptCrc = false);

struct SbfEpoch
{
    uint32_t towMs = 302400000;
    uint16_t wnc = 2300;
    uint8_t pvtMode = 4;
    double latitude = 0.9;   // radians
    double longitude = -0.1; // radians
    double height = 43.25;
    uint8_t satellites = 17;
    uint16_t referenceId = 123;
    uint16_t correctionAge = 250; // 0.01 s
    // Variances and covariances (m²): latitude, longitude, height, latitude-longitude.
    float latitudeVariance = 0.04f;
    float longitudeVariance = 0.09f;
    float heightVariance = 0.25f;
    float latitudeLongitudeCovariance = 0.03f;
    float heading = 123.5f;
    float pitch = -1.25f;
    float roll = 2.5f;
    // UTC fields and leap seconds of ReceiverTime.
    int8_t year = 24, month = 2, day = 3, hour = 4, minute = 5, second = 6, leapSeconds = 18;
};

Bytes SbfPvtGeodeticV2(const SbfEpoch& epoch);
Bytes SbfPosCovGeodetic(const SbfEpoch& epoch);
Bytes SbfAttEuler(const SbfEpoch& epoch);
Bytes SbfReceiverTime(const SbfEpoch& epoch);
// ReceiverTime, PVTGeodetic_V2, PosCovGeodetic and AttEuler of one epoch.
Bytes SbfEpochBlocks(const SbfEpoch& epoch);
} // namespace Vek::decoders::test
