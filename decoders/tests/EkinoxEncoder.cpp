/*
 * Builds Ekinox frames for the decoder tests in two layers. The message functions place their
 * values at fixed payload offsets and pass the payload to EncodeEkinox, which wraps it with the
 * header, CRC and end byte.
 */
#include "decoders/tests/EkinoxEncoder.h"

namespace Vek::decoders::test
{
namespace
{
// Bit by bit, apart from the decoder's table.
uint16_t Crc(const Bytes& bytes, size_t from, size_t to)
{
    uint16_t crc = 0;
    for (size_t i = from; i < to; ++i)
    {
        crc ^= bytes[i];
        // The low bit is tested before the shift, because it decides whether 0x8408 is applied.
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<uint16_t>((crc & 1) != 0 ? (crc >> 1) ^ 0x8408 : crc >> 1);
    }
    return crc;
}
} // namespace

Bytes EncodeEkinox(uint8_t id, const Bytes& payload, bool corruptCrc, uint8_t messageClass)
{
    Bytes frame{0xFF,
                0x5A,
                id,
                messageClass,
                static_cast<uint8_t>(payload.size()),
                static_cast<uint8_t>(payload.size() >> 8)};
    frame.insert(frame.end(), payload.begin(), payload.end());
    // Starting at 2 leaves out the sync bytes but covers id, class and length, so it must run
    // before the CRC itself is appended.
    const uint16_t crc = Crc(frame, 2, frame.size());
    frame.push_back(static_cast<uint8_t>(crc ^ (corruptCrc ? 1 : 0)));
    frame.push_back(static_cast<uint8_t>(crc >> 8));
    frame.push_back(0x33);
    return frame;
}

Bytes EkinoxUtc(uint32_t stamp, int year, int month, int day, int hour, int minute, int second,
                uint32_t nanoseconds)
{
    // Bytes 4, 5 and 17 to 20 are left as AnppData made them.
    AnppData p(21);
    p.U32(0, stamp).U16(6, static_cast<uint16_t>(year)).U8(8, static_cast<uint8_t>(month));
    p.U8(9, static_cast<uint8_t>(day))
        .U8(10, static_cast<uint8_t>(hour))
        .U8(11, static_cast<uint8_t>(minute));
    p.U8(12, static_cast<uint8_t>(second)).U32(13, nanoseconds);
    return EncodeEkinox(2, p.bytes);
}

Bytes EkinoxEuler(uint32_t stamp, float roll, float pitch, float yaw, uint32_t status)
{
    AnppData p(32);
    p.U32(0, stamp).F32(4, roll).F32(8, pitch).F32(12, yaw).U32(28, status);
    return EncodeEkinox(6, p.bytes);
}

Bytes EkinoxShipMotion(uint8_t id, uint32_t stamp, float heave, uint16_t status)
{
    AnppData p(46);
    // The accelerations are fixed, distinct values, so only heave and status vary between tests.
    p.U32(0, stamp).F32(16, heave).F32(20, 0.125f).F32(24, -0.25f).F32(28, 9.5f).U16(44, status);
    return EncodeEkinox(id, p.bytes);
}
} // namespace Vek::decoders::test
