#include "decoders/tests/PosMvEncoder.h"

#include "core/encoding/crc.h"

#include <bit>
#include <stdexcept>

namespace Vek::decoders::test
{
PosMvGroup::PosMvGroup(uint16_t id, size_t length, double time1, uint8_t timeType) : m_bytes(length)
{
    if (length < 38 || length % 4 != 0 || length - 8 > 0xFFFF)
        throw std::invalid_argument("PosMvGroup: length");
    m_bytes[0] = '$';
    m_bytes[1] = 'G';
    m_bytes[2] = 'R';
    m_bytes[3] = 'P';
    m_bytes[length - 2] = '$';
    m_bytes[length - 1] = '#';
    U16(4, id).U16(6, static_cast<uint16_t>(length - 8)).F64(8, time1).U8(32, timeType);
}

PosMvGroup& PosMvGroup::Put(size_t offset, uint64_t value, size_t width)
{
    if (offset + width > m_bytes.size() - 4)
        throw std::out_of_range("PosMvGroup: field over the checksum");
    for (size_t i = 0; i < width; ++i)
        m_bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    // The checksum makes the sum of the group's 16-bit words zero.
    const size_t checksum = m_bytes.size() - 4;
    m_bytes[checksum] = m_bytes[checksum + 1] = 0;
    const auto sum = static_cast<uint16_t>(-Vek::encoding::WordSum16(m_bytes));
    m_bytes[checksum] = static_cast<uint8_t>(sum);
    m_bytes[checksum + 1] = static_cast<uint8_t>(sum >> 8);
    return *this;
}

PosMvGroup& PosMvGroup::U8(size_t offset, uint8_t value)
{
    return Put(offset, value, 1);
}

PosMvGroup& PosMvGroup::U16(size_t offset, uint16_t value)
{
    return Put(offset, value, 2);
}

PosMvGroup& PosMvGroup::U32(size_t offset, uint32_t value)
{
    return Put(offset, value, 4);
}

PosMvGroup& PosMvGroup::F32(size_t offset, float value)
{
    return Put(offset, std::bit_cast<uint32_t>(value), 4);
}

PosMvGroup& PosMvGroup::F64(size_t offset, double value)
{
    return Put(offset, std::bit_cast<uint64_t>(value), 8);
}

PosMvGroup& PosMvGroup::Text(size_t offset, const std::string& text)
{
    for (size_t i = 0; i < text.size(); ++i)
        U8(offset + i, static_cast<uint8_t>(text[i]));
    return *this;
}

std::vector<uint8_t> PosMvVessel(double time1, double latitude, double longitude, double altitude,
                                 double roll, double pitch, double heading, uint8_t timeType)
{
    return PosMvGroup(1, 132, time1, timeType)
        .F64(34, latitude)
        .F64(42, longitude)
        .F64(50, altitude)
        .F64(70, roll)
        .F64(78, pitch)
        .F64(86, heading)
        .Bytes();
}

std::vector<uint8_t> PosMvSensor(uint16_t id, double time1, double latitude, double roll, float heave)
{
    return PosMvGroup(id, 128, time1).F64(34, latitude).F64(70, roll).F64(86, 45.0).F32(94, heave).Bytes();
}

std::vector<uint8_t> PosMvPerformance(uint16_t id, double time1, float north, float east, float down,
                                      float roll, float pitch, float heading)
{
    PosMvGroup group(id, id == 2 ? 88 : 76, time1);
    group.F32(34, north).F32(38, east).F32(42, down).F32(58, roll).F32(62, pitch).F32(66, heading);
    if (id == 2)
        group.F32(70, 3.0f).F32(74, 2.0f).F32(78, 30.0f);
    return group.Bytes();
}

std::vector<uint8_t> PosMvGeneralStatus(double time1, uint32_t a, uint32_t b, uint32_t c, uint32_t fdir1,
                                        uint32_t extended)
{
    return PosMvGroup(10, 76, time1)
        .U32(34, a)
        .U32(38, b)
        .U32(42, c)
        .U32(46, fdir1)
        .U16(52, 2)
        .U16(54, 3)
        .U16(56, 4)
        .U16(58, 5)
        .U32(60, extended)
        .U32(64, 0x77)
        .Bytes();
}

std::vector<uint8_t> PosMvNmea(double time1, const std::string& text)
{
    // Groups are padded to a multiple of four bytes, in front of the checksum and the terminator.
    const size_t length = (36 + text.size() + 4 + 3) / 4 * 4;
    return PosMvGroup(112, length, time1).U16(34, static_cast<uint16_t>(text.size())).Text(36, text).Bytes();
}
} // namespace Vek::decoders::test
