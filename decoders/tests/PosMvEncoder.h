// Encoder of POS MV groups, written from their layout, so that the decoder tests feed streams of known
// values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Vek::decoders::test
{
// One group of a given total length (a multiple of four), terminator included: "$GRP", id, byte count
// (length - 8), time 1 and the time type, then the fields written at their offsets from the group start,
// and in front of the terminator the checksum that makes the sum of the group's 16-bit words zero.
class PosMvGroup
{
public:
    PosMvGroup(uint16_t id, size_t length, double time1, uint8_t timeType = 0);
    PosMvGroup& U8(size_t offset, uint8_t value);
    PosMvGroup& U16(size_t offset, uint16_t value);
    PosMvGroup& U32(size_t offset, uint32_t value);
    PosMvGroup& F32(size_t offset, float value);
    PosMvGroup& F64(size_t offset, double value);
    PosMvGroup& Text(size_t offset, const std::string& text);
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    PosMvGroup& Put(size_t offset, uint64_t value, size_t width);
    std::vector<uint8_t> m_bytes;
};

// Group 1 (132 bytes): position, attitude and heading in degrees.
std::vector<uint8_t> PosMvVessel(double time1, double latitude, double longitude, double altitude,
                                 double roll, double pitch, double heading, uint8_t timeType = 0);
// Group 102 or 103 (128 bytes), with the heave.
std::vector<uint8_t> PosMvSensor(uint16_t id, double time1, double latitude, double roll, float heave);
// Group 2 (80 + 8 bytes): RMS values and the error ellipse; 104 and 105 without the ellipse.
std::vector<uint8_t> PosMvPerformance(uint16_t id, double time1, float north, float east, float down,
                                      float roll, float pitch, float heading);
// Group 10 (76 bytes) with its status words; byte count 68.
std::vector<uint8_t> PosMvGeneralStatus(double time1, uint32_t a, uint32_t b, uint32_t c, uint32_t fdir1,
                                        uint32_t extended);
// Group 112 around an NMEA text.
std::vector<uint8_t> PosMvNmea(double time1, const std::string& text);
} // namespace Vek::decoders::test
