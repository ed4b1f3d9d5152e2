/*
 * Builds SBF byte blocks for the decoder tests: a block function places an epoch's values at their
 * offsets behind an empty header, and EncodeSbf then fills that header in and seals it with the
 * CRC. SbfEpochBlocks joins the four blocks of one epoch into a stream.
 */
#include "decoders/tests/SbfEncoder.h"

#include "core/encoding/crc.h"

#include <algorithm>

namespace Vek::decoders::test
{
Bytes EncodeSbf(uint16_t number, SbfData data, bool corruptCrc)
{
    // Rounds up to whole words: 30 bytes become 33 / 4 * 4 = 32, and an empty block becomes 8.
    data.bytes.resize((std::max<size_t>(data.bytes.size(), 8) + 3) / 4 * 4);
    data.U8(0, 0x24).U8(1, 0x40).U16(4, number).U16(6, static_cast<uint16_t>(data.bytes.size()));
    // Number and length must be in place by now, since the CRC covers the bytes from 4 to the end.
    const auto crc =
        Vek::encoding::kCrc16XmodemEngine.Compute(std::span<const uint8_t>(data.bytes).subspan(4));
    data.U16(2, static_cast<uint16_t>(crc ^ (corruptCrc ? 1u : 0u)));
    return data.bytes;
}

Bytes SbfPvtGeodeticV2(const SbfEpoch& e)
{
    SbfData d(96);
    d.U32(8, e.towMs).U16(12, e.wnc).U8(14, e.pvtMode).F64(16, e.latitude).F64(24, e.longitude);
    d.F64(32, e.height).U8(74, e.satellites).U16(76, e.referenceId).U16(78, e.correctionAge);
    return EncodeSbf(4007, d);
}

Bytes SbfPosCovGeodetic(const SbfEpoch& e)
{
    SbfData d(56);
    d.U32(8, e.towMs).U16(12, e.wnc);
    // The filler goes in first, so that the named variances overwrite theirs and the rest stay
    // 0.01.
    for (size_t offset = 16; offset <= 52; offset += 4)
        d.F32(offset, 0.01f);
    d.F32(16, e.latitudeVariance).F32(20, e.longitudeVariance).F32(24, e.heightVariance);
    d.F32(32, e.latitudeLongitudeCovariance);
    return EncodeSbf(5906, d);
}

Bytes SbfAttEuler(const SbfEpoch& e)
{
    SbfData d(44);
    d.U32(8, e.towMs).U16(12, e.wnc).F32(20, e.heading).F32(24, e.pitch).F32(28, e.roll);
    return EncodeSbf(5938, d);
}

Bytes SbfReceiverTime(const SbfEpoch& e)
{
    SbfData d(24);
    d.U32(8, e.towMs).U16(12, e.wnc);
    const int8_t fields[] = {e.year, e.month, e.day, e.hour, e.minute, e.second, e.leapSeconds};
    for (size_t i = 0; i < std::size(fields); ++i)
        d.U8(14 + i, static_cast<uint8_t>(fields[i]));
    return EncodeSbf(5914, d);
}

Bytes SbfEpochBlocks(const SbfEpoch& epoch)
{
    return Join(
        {SbfReceiverTime(epoch), SbfPvtGeodeticV2(epoch), SbfPosCovGeodetic(epoch), SbfAttEuler(epoch)});
}
} // namespace Vek::decoders::test
