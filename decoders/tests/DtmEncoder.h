// Encoder of the suite's DTM output packets written from their layout, so that the decoder tests feed pings
// of known values.
#pragma once

#include "decoders/tests/SensorEncoders.h"

#include <cstdint>
#include <vector>

namespace Vek::decoders::test
{
struct DtmBeam
{
    int32_t number = 1;
    float x = 0.0f;
    float y = 0.0f;
    float depth = 0.0f;
    float further = 0.0f;
    uint8_t quality = 0;
};

struct DtmPing
{
    uint8_t stx = 2;
    int32_t pingNumber = 7;
    double time = 1673495549.25; // 2023-01-12 03:52:29.250 UTC
    // On the central meridian of UTM zone 31.
    double easting = 500000.0;
    double northing = 5761038.2125904; // GeoConvert -u -p 7: 52 degrees north on the central meridian
    float height = 1.5f;
    float roll = 1.25f;
    float pitch = -2.5f;
    float heading = 90.0f;
    std::vector<DtmBeam> beams{{1, 1.0f, 0.0f, 5.0f, 0.5f, 3}};
    // The beam count as sent, when it is to differ from the beams that follow.
    int64_t beamCount = -1;
};

// The 58-byte header, little-endian, followed by the 22-byte beams.
Bytes EncodeDtmPing(const DtmPing& ping);

// The driver's 3080-byte decoder record of a WGS 84 survey in UTM zone 31, the ping's grid; geoidModelId,
// when not 0, names a chart-datum geoid model that no catalogue here holds. The caller clears the geodetic
// defaults when done (ClearGeodeticDefaults).
Bytes DtmDecoderRecord(int geoidModelId = 0);
} // namespace Vek::decoders::test
