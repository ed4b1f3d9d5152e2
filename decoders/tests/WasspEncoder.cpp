/*
 * Turns structs of known values into wire bytes by sizing a buffer first and then writing each
 * field at its fixed offset. The corrected ping, the uncorrected ping and the sensor line each
 * build a body and hand it to EncodeWasspMessage, which adds header and trailer; EncodeWasspF
 * frames its own message. Counts and total lengths come from the real data unless the caller
 * overrides them, so a message can be made to contradict itself.
 */
#include "decoders/tests/WasspEncoder.h"

namespace Vek::decoders::test
{
namespace
{
// Only -1 stands for the real number of beams. Another negative count passes through, so -2 goes
// out as 0xFFFFFFFE after the callers' cast.
int64_t CountOf(int64_t written, size_t beams)
{
    return written >= 0 || written < -1 ? written : static_cast<int64_t>(beams);
}
} // namespace

Bytes EncodeWasspMessage(const std::string& type, const Bytes& body, int64_t lengthField)
{
    AnppData m(20 + body.size() + 4);
    m.U8(0, 0x5A).U8(1, 0x34).U8(2, 0xF9).U8(3, 0x77);
    m.U32(4, static_cast<uint32_t>(lengthField >= 0 ? lengthField : static_cast<int64_t>(m.bytes.size())));
    // A type longer than eight characters is cut, so it cannot run into the bytes before the body.
    for (size_t k = 0; k < 8 && k < type.size(); ++k)
        m.U8(8 + k, static_cast<uint8_t>(type[k]));
    std::copy(body.begin(), body.end(), m.bytes.begin() + 20);
    m.U32(m.bytes.size() - 4, 0xEEEEEEEE);
    return m.bytes;
}

Bytes EncodeWasspGenericSensor(double milliseconds, const std::string& line)
{
    // The text starts at body offset 9, behind the 8-byte time and one flag byte, which is offset
    // 29 of the message.
    AnppData body(9 + line.size());
    body.F64(0, milliseconds).U8(8, 1);
    std::copy(line.begin(), line.end(), body.bytes.begin() + 9);
    return EncodeWasspMessage("GEN_SENS", body.bytes);
}

Bytes EncodeWasspCorrectedPing(const WasspCorrectedPing& p)
{
    AnppData body(76 + 32 * p.beams.size());
    body.U32(8, static_cast<uint32_t>(CountOf(p.beamCount, p.beams.size())))
        .U32(12, static_cast<uint32_t>(p.pingNumber))
        .F64(16, p.latitude)
        .F64(24, p.longitude)
        .F32(32, p.gyro)
        .F32(36, p.roll)
        .F32(40, p.pitch)
        .F32(44, p.heave)
        .F32(52, p.tide);
    for (size_t j = 0; j < p.beams.size(); ++j)
    {
        // Beams lie 32 bytes apart from body offset 76: the second starts at 108, or 128 once the
        // header is in front.
        const size_t at = 76 + 32 * j;
        const WasspCorrectedBeam& b = p.beams[j];
        body.F32(at + 4, b.x)
            .F32(at + 8, b.y)
            .F32(at + 12, b.depth)
            .F32(at + 20, b.further)
            .U8(at + 24, b.quality);
    }
    return EncodeWasspMessage("CORBATHY", body.bytes);
}

Bytes EncodeWasspUncorrectedPing(const WasspUncorrectedPing& p)
{
    AnppData body(68 + 16 * p.beams.size());
    body.F64(0, p.milliseconds)
        .U8(8, p.day)
        .U8(9, p.month)
        .U16(10, p.year)
        .U32(12, static_cast<uint32_t>(p.pingNumber))
        .U32(28, static_cast<uint32_t>(CountOf(p.beamCount, p.beams.size())))
        .F32(36, p.sampleRate)
        .F32(64, p.soundVelocity);
    for (size_t j = 0; j < p.beams.size(); ++j)
    {
        const size_t at = 68 + 16 * j;
        const WasspUncorrectedBeam& b = p.beams[j];
        body.F32(at, b.travelTime).F32(at + 4, b.angle).U8(at + 8, b.flags).F32(at + 12, b.further);
    }
    return EncodeWasspMessage("GENBATHY", body.bytes);
}

Bytes EncodeWasspF(const WasspFPing& p)
{
    AnppData m(76 + 12 * p.beams.size());
    m.U8(0, 0xFF).U8(1, 0x7F).U8(2, 0x7F).U8(3, 0xFF);
    // The length counts the whole message, header included: two beams give 76 + 2 * 12 = 100.
    m.U32(4, static_cast<uint32_t>(p.lengthField >= 0 ? p.lengthField : static_cast<int64_t>(m.bytes.size())))
        .U32(8, static_cast<uint32_t>(p.type))
        .U32(12, static_cast<uint32_t>(CountOf(p.beamCount, p.beams.size())))
        .F32(16, p.latitudeDegrees)
        .F32(20, p.latitudeMinutes)
        .F32(24, p.longitudeDegrees)
        .F32(28, p.longitudeMinutes)
        .F32(32, p.gyro)
        .F32(36, p.pitch)
        .F32(40, p.roll)
        .F32(44, p.heave)
        .F32(48, p.tide);
    for (size_t j = 0; j < p.beams.size(); ++j)
    {
        const size_t at = 76 + 12 * j;
        m.F32(at, p.beams[j].x).F32(at + 4, p.beams[j].depth).U8(at + 8, p.beams[j].further);
    }
    return m.bytes;
}
} // namespace Vek::decoders::test
