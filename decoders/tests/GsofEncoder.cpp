/*
 * Builds the byte strings that GSOF decoder tests feed in, from single fields up to whole packets.
 * A GsofRecord gathers its fields through chained calls, and Bytes() puts type and length in
 * front; the record functions each return one such finished record. Records laid end to end form a
 * report, which GsofPackets cuts into pages and GsofPacket frames with header, checksum and end
 * byte.
 */
#include "decoders/tests/GsofEncoder.h"
#include "decoders/tests/WireBytes.h"

#include <algorithm>
#include <bit>

namespace Vek::decoders::test
{
GsofRecord& GsofRecord::U8(uint8_t value)
{
    m_data.push_back(value);
    return *this;
}

GsofRecord& GsofRecord::U16(uint16_t value)
{
    AppendBig(m_data, value, 2);
    return *this;
}

GsofRecord& GsofRecord::U32(uint32_t value)
{
    AppendBig(m_data, value, 4);
    return *this;
}

GsofRecord& GsofRecord::F32(float value)
{
    AppendBig(m_data, std::bit_cast<uint32_t>(value), 4);
    return *this;
}

GsofRecord& GsofRecord::F64(double value)
{
    AppendBig(m_data, std::bit_cast<uint64_t>(value), 8);
    return *this;
}

GsofBytes GsofRecord::Bytes() const
{
    // The length byte counts the data alone: GsofPositionTime writes 4 + 2 + 1 + 1 + 1 + 1 bytes
    // and so gets 10. One byte holds it, so the data must stay within 255 bytes.
    GsofBytes out{m_type, static_cast<uint8_t>(m_data.size())};
    out.insert(out.end(), m_data.begin(), m_data.end());
    return out;
}

GsofBytes GsofPositionTime(uint16_t week, uint32_t milliseconds, uint8_t satellites)
{
    return GsofRecord(1).U32(milliseconds).U16(week).U8(satellites).U8(0x5F).U8(0x0A).U8(7).Bytes();
}

GsofBytes GsofLatLonHeight(uint8_t type, double latitudeRad, double longitudeRad, double height)
{
    return GsofRecord(type).F64(latitudeRad).F64(longitudeRad).F64(height).Bytes();
}

GsofBytes GsofVelocity(uint8_t flags, float speed, float headingRad, float verticalVelocity)
{
    return GsofRecord(8).U8(flags).F32(speed).F32(headingRad).F32(verticalVelocity).U32(0).Bytes();
}

GsofBytes GsofPositionSigma(float rms, float east, float north, float up, float major, float minor,
                            float orientation)
{
    return GsofRecord(12)
        .F32(rms)
        .F32(east)
        .F32(north)
        .F32(0.0f)
        .F32(up)
        .F32(major)
        .F32(minor)
        .F32(orientation)
        .F32(1.0f)
        .U16(5)
        .Bytes();
}

GsofBytes GsofCurrentTime(uint16_t week, uint32_t milliseconds, uint16_t utcOffset, uint8_t flags)
{
    return GsofRecord(16).U32(milliseconds).U16(week).U16(utcOffset).U8(flags).Bytes();
}

GsofBytes GsofIns(uint8_t type, const GsofInsSolution& s)
{
    GsofRecord r(type);
    r.U16(s.week).U32(s.milliseconds).U8(s.alignment).U8(s.gnssQuality);
    r.F64(s.latitude).F64(s.longitude).F64(s.altitude);
    r.F32(s.velocityNorth).F32(s.velocityEast).F32(s.velocityDown).F32(s.totalSpeed);
    r.F64(s.roll).F64(s.pitch).F64(s.heading).F64(s.trackAngle);
    r.F32(s.rateX).F32(s.rateY).F32(s.rateZ);
    r.F32(s.accelerationX).F32(s.accelerationY).F32(s.accelerationZ);
    // Without the heave the data is 104 bytes, with it 112. The type is not checked, so any value
    // but 49 gets the longer form.
    if (type != 49)
        r.F64(s.heave);
    return r.Bytes();
}

GsofBytes GsofRms(uint8_t type, const GsofInsRms& s)
{
    GsofRecord r(type);
    r.U16(s.week).U32(s.milliseconds).U8(3).U8(4);
    r.F32(s.positionNorth).F32(s.positionEast).F32(s.positionDown);
    r.F32(s.velocityNorth).F32(s.velocityEast).F32(s.velocityDown);
    r.F32(s.roll).F32(s.pitch).F32(s.heading);
    if (type != 50)
        r.F32(s.heave);
    return r.Bytes();
}

GsofBytes GsofPacket(const GsofBytes& records, uint8_t transmission, uint8_t page, uint8_t maxPage,
                     uint8_t status)
{
    // The length byte counts the records plus the three page bytes after it: 248 record bytes give
    // 251, and at most 252 fit.
    GsofBytes out{0x02, status, 0x40, static_cast<uint8_t>(records.size() + 3), transmission, page, maxPage};
    out.insert(out.end(), records.begin(), records.end());
    unsigned sum = 0;
    // The sum starts at the status byte, leaving out the leading 0x02, and must be taken before
    // the checksum is appended; only its low eight bits are sent.
    for (size_t i = 1; i < out.size(); ++i)
        sum += out[i];
    out.push_back(static_cast<uint8_t>(sum));
    out.push_back(0x03);
    return out;
}

std::vector<GsofBytes> GsofPackets(const GsofBytes& report, uint8_t transmission, size_t pageSize,
                                   uint8_t status)
{
    // Rounds up, with one packet even for an empty report: 500 bytes at 248 make (500 + 247) / 248
    // = 3 pages of 248, 248 and 4 bytes. pageSize must not be 0.
    const size_t pages = std::max<size_t>(1, (report.size() + pageSize - 1) / pageSize);
    std::vector<GsofBytes> out;
    for (size_t p = 0; p < pages; ++p)
    {
        const size_t begin = p * pageSize;
        const size_t end = std::min(report.size(), begin + pageSize);
        // Cuts fall at byte offsets and not between records, so a record can begin in one packet
        // and end in the next.
        const GsofBytes part(report.begin() + static_cast<std::ptrdiff_t>(begin),
                             report.begin() + static_cast<std::ptrdiff_t>(end));
        out.push_back(
            GsofPacket(part, transmission, static_cast<uint8_t>(p), static_cast<uint8_t>(pages - 1), status));
    }
    return out;
}
} // namespace Vek::decoders::test
