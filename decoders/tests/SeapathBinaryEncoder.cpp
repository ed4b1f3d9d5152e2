/*
 * Writes a Seapath binary message field by field in big-endian order into a zeroed buffer. Format
 * 26 gets a delayed heave block between the common fields and the status; other formats are laid
 * out without it. The CRC comes last because it covers everything after the sync bytes.
 */
#include "decoders/tests/SeapathBinaryEncoder.h"
#include "decoders/tests/WireBytes.h"

namespace Vek::decoders::test
{
namespace
{
// CRC-16/X-25 bit by bit, kept apart from the decoder's table-driven CRC.
uint16_t X25Bitwise(const Bytes& bytes, size_t from, size_t to)
{
    // Starts from all ones, works low bit first and inverts the result; the range excludes its
    // end.
    uint16_t crc = 0xFFFF;
    for (size_t i = from; i < to; ++i)
    {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0x8408) : static_cast<uint16_t>(crc >> 1);
    }
    return static_cast<uint16_t>(~crc);
}
} // namespace

Bytes EncodeSeapathBinary(const SeapathBinaryMessage& m, bool corruptCrc)
{
    const bool delayed = m.format == 26;
    Bytes bytes(delayed ? 52 : 44, 0);
    bytes[0] = 0xAA;
    bytes[1] = delayed ? 0x53 : 0x51;
    PutBig(bytes, 2, static_cast<uint32_t>(m.seconds), 4);
    PutBig(bytes, 6, m.fraction, 2);
    PutBig(bytes, 8, static_cast<uint32_t>(m.latitude), 4);
    PutBig(bytes, 12, static_cast<uint32_t>(m.longitude), 4);
    PutBig(bytes, 16, static_cast<uint32_t>(m.height), 4);
    // The cast keeps the heading's bits: 0x8000 becomes -32768 here and is written as 0x8000
    // again.
    const int16_t shorts[] = {m.heave,
                              m.northVelocity,
                              m.eastVelocity,
                              m.downVelocity,
                              m.roll,
                              m.pitch,
                              static_cast<int16_t>(m.heading),
                              m.rollRate,
                              m.pitchRate,
                              m.yawRate};
    for (size_t i = 0; i < std::size(shorts); ++i)
        PutBig(bytes, 20 + 2 * i, static_cast<uint16_t>(shorts[i]), 2);
    // Ten shorts from offset 20 end at 40, where the status follows unless the delayed block moves
    // it to 48.
    size_t at = 40;
    if (delayed)
    {
        PutBig(bytes, 40, static_cast<uint32_t>(m.delayedSeconds), 4);
        PutBig(bytes, 44, m.delayedFraction, 2);
        PutBig(bytes, 46, static_cast<uint16_t>(m.delayedHeave), 2);
        at = 48;
    }
    PutBig(bytes, at, m.status, 2);
    // Status included: bytes 2 to 41, or 2 to 49 with the delayed block.
    const uint16_t crc = X25Bitwise(bytes, 2, at + 2);
    bytes[at + 2] = static_cast<uint8_t>((crc & 0xFF) ^ (corruptCrc ? 1 : 0));
    bytes[at + 3] = static_cast<uint8_t>(crc >> 8);
    return bytes;
}
} // namespace Vek::decoders::test
