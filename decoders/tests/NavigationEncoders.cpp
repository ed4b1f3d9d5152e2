#include "decoders/tests/NavigationEncoders.h"
#include "decoders/tests/WireBytes.h"

#include "core/encoding/crc.h"

namespace Vek::decoders::test
{
Bytes EncodeIns1(const Ins1Record& r, bool corruptChecksum)
{
    Bytes bytes(21, 0);
    bytes[0] = 0x55;
    bytes[1] = static_cast<uint8_t>((r.type & 7) | r.transponder << 3);
    PutLittle(bytes, 2, static_cast<uint32_t>(r.latitude), 4);
    PutLittle(bytes, 6, r.longitude, 4);
    PutLittle(bytes, 10, r.depth, 2);
    bytes[12] = static_cast<uint8_t>((r.depth >> 16 & 0x0F) | r.majorClass << 5);
    bytes[13] = static_cast<uint8_t>(r.minorClass << 1 | r.orientation << 4);
    bytes[14] = static_cast<uint8_t>(r.heightClass << 1);
    PutLittle(bytes, 16, r.tag, 2);
    bytes[18] = static_cast<uint8_t>(r.tag >> 16 & 0x3F);
    uint8_t sum = 0;
    for (size_t i = 0; i < 20; ++i)
        sum = static_cast<uint8_t>(sum ^ bytes[i]);
    bytes[20] = static_cast<uint8_t>(sum ^ (corruptChecksum ? 1 : 0));
    return bytes;
}

Bytes EncodePhins(const PhinsRecord& r, bool corruptCrc)
{
    Bytes bytes = EncodeFmt11(r);
    PutBig(bytes, 20, r.velocityNorth, 2);
    PutBig(bytes, 22, r.velocityEast, 2);
    PutBig(bytes, 24, r.velocityUp, 2);
    PutBig(bytes, 32, r.rateY, 2);
    PutBig(bytes, 34, r.rateX, 2);
    PutBig(bytes, 36, r.rateZ, 2);
    const uint32_t crc =
        Vek::encoding::kCrc16X25Engine.Compute(std::span<const uint8_t>(bytes).subspan(1, 39));
    bytes[40] = static_cast<uint8_t>(crc ^ (corruptCrc ? 1 : 0));
    bytes[41] = static_cast<uint8_t>(crc >> 8);
    return bytes;
}

Bytes SeanavPayload(const SeanavNavigation& m)
{
    Bytes payload(52, 0);
    PutLittle(payload, 0, m.counter, 2);
    payload[2] = m.mode;
    payload[3] = m.monitor;
    PutLittle(payload, 4, static_cast<uint32_t>(m.latitude), 4);
    PutLittle(payload, 8, static_cast<uint32_t>(m.longitude), 4);
    PutLittle(payload, 12, static_cast<uint32_t>(m.depth), 4);
    PutLittle(payload, 16, m.altitude, 2);
    PutLittle(payload, 18, static_cast<uint16_t>(m.roll), 2);
    PutLittle(payload, 20, static_cast<uint16_t>(m.pitch), 2);
    PutLittle(payload, 22, m.heading, 2);
    for (size_t i = 0; i < 3; ++i)
    {
        PutLittle(payload, 30 + 2 * i, static_cast<uint16_t>(m.acceleration[i]), 2);
        PutLittle(payload, 36 + 2 * i, static_cast<uint16_t>(m.rate[i]), 2);
    }
    PutLittle(payload, 42, m.secondsOfWeek, 4);
    PutLittle(payload, 46, static_cast<uint16_t>(m.word46), 2);
    PutLittle(payload, 48, static_cast<uint16_t>(m.word48), 2);
    PutLittle(payload, 50, static_cast<uint16_t>(m.heave), 2);
    return payload;
}

Bytes EncodeSeanav(uint8_t id, const Bytes& payload, bool corruptChecksum)
{
    Bytes frame{0xAA, id, static_cast<uint8_t>(payload.size())};
    frame.insert(frame.end(), payload.begin(), payload.end());
    uint8_t sum = 0;
    for (size_t i = 1; i < frame.size(); ++i)
        sum = static_cast<uint8_t>(sum ^ frame[i]);
    frame.push_back(static_cast<uint8_t>(sum ^ (corruptChecksum ? 1 : 0)));
    return frame;
}

Bytes EncodeStandard20(uint8_t high, uint8_t low)
{
    Bytes telegram(18, 0x40);
    telegram[0] = 0x02;
    telegram[1] = static_cast<uint8_t>(0x40 | (high & 0x3F));
    telegram[2] = static_cast<uint8_t>(0x40 | (low & 0x3F));
    uint8_t sum = 0x3F;
    for (size_t i = 1; i <= 15; ++i)
        sum = static_cast<uint8_t>(sum ^ (telegram[i] & 0x3F));
    telegram[16] = static_cast<uint8_t>(0x40 | sum);
    telegram[17] = 0x03;
    return telegram;
}

Bytes EncodeSeabatSync(const std::string& heave)
{
    std::string text = "$SYNC 0001 12:34:5";
    text += (heave + "       ").substr(0, 7);
    text += "\r\n";
    return Bytes(text.begin(), text.end());
}

uint32_t Ipas20Crc(const uint8_t* bytes, size_t count)
{
    uint32_t crc = 0;
    for (size_t i = 0; i < count; ++i)
    {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return crc;
}

void SealIpas20Header(Bytes& message)
{
    uint8_t sum = 0;
    for (size_t i = 0; i < 34; ++i)
        sum = static_cast<uint8_t>(sum ^ message[i]);
    message[34] = sum;
}

Bytes EncodeIpas20(uint16_t id, AnppData fields, uint16_t week, double secondsOfWeek, bool corruptCrc)
{
    const size_t length = fields.bytes.size();
    fields.U8(0, 0xBB).U8(1, 0x55).U16(2, static_cast<uint16_t>(length)).U16(12, id).U16(16, week);
    fields.F64(18, secondsOfWeek);
    Bytes message = std::move(fields.bytes);
    SealIpas20Header(message);
    const uint32_t crc = Ipas20Crc(message.data() + 35, length - 39) ^ (corruptCrc ? 1u : 0u);
    PutLittle(message, length - 4, crc, 4);
    return message;
}

Bytes Ipas20SampleSolution()
{
    constexpr double kRadiansPerDegree = 1.0 / 57.29577951308232;
    AnppData m(184);
    m.U8(41, 4).F64(42, 52.5 * kRadiansPerDegree).F64(50, 4.25 * kRadiansPerDegree).F64(58, 43.5);
    m.F64(78, 1.5 * kRadiansPerDegree).F64(86, -2.0 * kRadiansPerDegree).F64(94, 123.0 * kRadiansPerDegree);
    return EncodeIpas20(2601, m, 2312, 302400.25);
}
} // namespace Vek::decoders::test
