/*
 * Builds MB1 messages byte by byte from plain structs. EncodeMb1 first works out where each
 * optional record will start, sizes the buffer from that, then writes the records and enters their
 * offsets in the header. EncodeMb1TimeStamp writes a fixed 31-byte part and appends the body.
 */
#include "decoders/tests/Mb1Encoder.h"

#include <cstring>

namespace Vek::decoders::test
{
namespace
{
constexpr size_t kHeader = 93;
constexpr size_t kTimeRecord = 24;
constexpr size_t kPingInfo = 45;
constexpr size_t kSnippets = 16;

// Copies the seven letters without the terminating zero, so the name must have at least seven
// characters.
void Name(AnppData& data, const char* name)
{
    std::memcpy(data.bytes.data(), name, 7);
}
} // namespace

// The travel times set the beam count; angles and qualities missing for a beam are written as 0,
// and surplus ones are dropped.
Bytes EncodeMb1(const Mb1Message& m)
{
    using Record = Mb1Message::Record;
    const size_t beams = m.travelTime.size();
    size_t recordLength = kSnippets;
    if (m.record == Record::Bathy)
        recordLength = 12 + 12 * beams + (m.quality.empty() ? 0 : 8 + 4 * beams);
    else if (m.record == Record::Sidescan)
        recordLength = 15 + 4 * (m.port.size() + m.starboard.size());
    const size_t timeAt = kHeader;
    // An omitted record takes no space, so later ones move up. With the defaults, the time is at
    // 93, the ping information at 117 and the record at 162; the message ends at 230.
    const size_t pingInfoAt = timeAt + (m.withTime ? kTimeRecord : 0);
    const size_t recordAt = pingInfoAt + (m.withPingInfo ? kPingInfo : 0);
    AnppData d(recordAt + recordLength);
    Name(d, "TDYMB01");
    d.U32(7, static_cast<uint32_t>(d.bytes.size()))
        .U8(13, m.systemId)
        .U32(32, m.pingNumber)
        .U8(36, m.formatVersion);
    if (m.withTime)
    {
        d.U32(37, static_cast<uint32_t>(timeAt));
        d.U16(timeAt + 8, m.year).U8(timeAt + 10, m.month).U8(timeAt + 11, m.day).U8(timeAt + 12, m.hour);
        // The 64-bit fraction is written as two 32-bit halves, low half first.
        d.U8(timeAt + 13, m.minute).U8(timeAt + 14, m.second);
        d.U32(timeAt + 15, static_cast<uint32_t>(m.fraction))
            .U32(timeAt + 19, static_cast<uint32_t>(m.fraction >> 32));
    }
    if (m.withPingInfo)
        d.U32(41, static_cast<uint32_t>(pingInfoAt)).F32(pingInfoAt + 7, m.sampleRate);
    switch (m.record)
    {
    case Record::Bathy:
    {
        d.U32(53, static_cast<uint32_t>(recordAt)).F32(recordAt + 6, m.soundVelocity);
        d.U16(recordAt + 10, static_cast<uint16_t>(beams));
        // Values are grouped by kind, not by beam: for three beams, angle A starts at 12, angle B
        // at 24 and the travel time at 36 within the record.
        for (size_t j = 0; j < beams; ++j)
        {
            d.F32(recordAt + 12 + 4 * j, j < m.angleA.size() ? m.angleA[j] : 0.0f);
            d.F32(recordAt + 12 + 4 * (beams + j), j < m.angleB.size() ? m.angleB[j] : 0.0f);
            d.F32(recordAt + 12 + 4 * (2 * beams + j), m.travelTime[j]);
        }
        if (!m.quality.empty())
        {
            // The quality record follows the travel times directly: with three beams, 12 + 36 = 48
            // bytes after the start of the bathymetry record.
            const size_t qualityAt = recordAt + 12 + 12 * beams;
            d.U32(57, static_cast<uint32_t>(qualityAt));
            for (size_t j = 0; j < beams; ++j)
                d.F32(qualityAt + 8 + 4 * j, j < m.quality.size() ? m.quality[j] : 0.0f);
        }
        break;
    }
    case Record::Snippets:
        d.U32(61, static_cast<uint32_t>(recordAt));
        break;
    case Record::Sidescan:
        d.U32(69, static_cast<uint32_t>(recordAt));
        d.U32(recordAt + 7, static_cast<uint32_t>(m.port.size()))
            .U32(recordAt + 11, static_cast<uint32_t>(m.starboard.size()));
        for (size_t k = 0; k < m.port.size(); ++k)
            d.F32(recordAt + 15 + 4 * k, m.port[k]);
        // Starboard samples follow the last port sample, so their position depends on the port
        // count: four port samples put them at 15 + 16 = 31.
        for (size_t k = 0; k < m.starboard.size(); ++k)
            d.F32(recordAt + 15 + 4 * (m.port.size() + k), m.starboard[k]);
        break;
    }
    return d.bytes;
}

Bytes EncodeMb1TimeStamp(const Mb1TimeStamp& s)
{
    AnppData d(31);
    Name(d, "TDYRTA1");
    d.U32(8, static_cast<uint32_t>(s.year)).U16(12, s.month).U16(14, s.day).U16(16, s.hour).U16(18, s.minute);
    // The body length ends the fixed part, at bytes 27 to 30, so the body starts at byte 31.
    d.U16(20, s.second).U32(22, s.fraction).U32(27, static_cast<uint32_t>(s.body.size()));
    return Join({d.bytes, s.body});
}
} // namespace Vek::decoders::test
