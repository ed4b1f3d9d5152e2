// Encoder of GSOF records and the report packets that carry them, written from their layouts, so that
// decoder tests and captures carry known values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vek::decoders::test
{
using GsofBytes = std::vector<uint8_t>;

// Big-endian field writer of one record's data.
class GsofRecord
{
public:
    explicit GsofRecord(uint8_t type) : m_type(type) {}
    GsofRecord& U8(uint8_t value);
    GsofRecord& U16(uint16_t value);
    GsofRecord& U32(uint32_t value);
    GsofRecord& F32(float value);
    GsofRecord& F64(double value);
    // Type, length and data.
    GsofBytes Bytes() const;

private:
    uint8_t m_type;
    GsofBytes m_data;
};

struct GsofInsSolution
{
    uint16_t week = 2300;
    uint32_t milliseconds = 345600000;
    uint8_t alignment = 3;
    uint8_t gnssQuality = 4;
    double latitude = 52.5, longitude = 4.25, altitude = 12.0; // degrees, m
    float velocityNorth = 1.5f, velocityEast = -0.5f, velocityDown = 0.125f, totalSpeed = 1.75f;
    double roll = 1.5, pitch = -2.25, heading = 123.0, trackAngle = 121.0; // degrees
    float rateX = 0.1f, rateY = 0.2f, rateZ = 0.3f;
    float accelerationX = 0.01f, accelerationY = 0.02f, accelerationZ = 9.81f;
    double heave = -0.375;
};

struct GsofInsRms
{
    uint16_t week = 2300;
    uint32_t milliseconds = 345600000;
    float positionNorth = 0.02f, positionEast = 0.03f, positionDown = 0.05f;
    float velocityNorth = 0.003f, velocityEast = 0.004f, velocityDown = 0.006f;
    float roll = 0.01f, pitch = 0.02f, heading = 0.05f, heave = 0.04f;
};

GsofBytes GsofPositionTime(uint16_t week, uint32_t milliseconds, uint8_t satellites = 14);
// Angles in radians as sent.
GsofBytes GsofLatLonHeight(uint8_t type, double latitudeRad, double longitudeRad, double height);
GsofBytes GsofVelocity(uint8_t flags, float speed, float headingRad, float verticalVelocity);
GsofBytes GsofPositionSigma(float rms, float east, float north, float up, float major, float minor,
                            float orientation);
GsofBytes GsofCurrentTime(uint16_t week, uint32_t milliseconds, uint16_t utcOffset, uint8_t flags);
// type 49, 63, 65 or 67; the heave is written for all but 49.
GsofBytes GsofIns(uint8_t type, const GsofInsSolution& s);
// type 50, 64, 66 or 68; the heave RMS is written for all but 50.
GsofBytes GsofRms(uint8_t type, const GsofInsRms& s);

// The records of a report cut into packets of at most pageSize record bytes each.
std::vector<GsofBytes> GsofPackets(const GsofBytes& report, uint8_t transmission, size_t pageSize = 248,
                                   uint8_t status = 0x28);
// One packet around the given record bytes.
GsofBytes GsofPacket(const GsofBytes& records, uint8_t transmission, uint8_t page, uint8_t maxPage,
                     uint8_t status = 0x28);
} // namespace Vek::decoders::test
