/*
 * Writes a ping as a 36-byte header, one float per range and then the packed qualities; the beam
 * count can be made to disagree with the ranges, which alone set the size.
 */
#include "decoders/tests/PicoPingEncoder.h"

namespace Vek::decoders::test
{
Bytes EncodePicoPing(const PicoPing& p)
{
    const size_t beams = p.ranges.size();
    AnppData ping(36 + 4 * beams + (beams + 3) / 4);
    ping.U32(0, 0x51C03BE5).U16(4, p.value4).U16(6, p.value6).U32(8, p.microseconds).U32(12, p.seconds);
    ping.F32(16, p.soundVelocity);
    ping.U32(24, static_cast<uint32_t>(p.beamCount >= 0 ? p.beamCount : static_cast<int64_t>(beams)));
    ping.F32(28, p.firstAngle).F32(32, p.lastAngle);
    for (size_t j = 0; j < beams; ++j)
    {
        ping.F32(36 + 4 * j, p.ranges[j]);
        const size_t at = 36 + 4 * beams + j / 4;
        const uint8_t quality = j < p.qualities.size() ? p.qualities[j] : 0;
        // Qualities 0, 1, 2, 3, 1 pack into 0xE4 and 0x01.
        ping.U8(at, static_cast<uint8_t>(ping.bytes[at] | (quality & 3) << (2 * (j % 4))));
    }
    return ping.bytes;
}
} // namespace Vek::decoders::test
