/*
 * Turns known field values into complete messages for the decoder tests. EncodeF180 and
 * EncodeFmt11 start from a zero-filled buffer of the message's size, write fields at fixed offsets
 * and compute a checksum once the bytes it covers are in place. EncodePhoct builds text instead,
 * and AnppData fills a block that EncodeAnpp wraps in its header. ReadHeaveLogs stands apart and
 * loads log files from disk.
 */
#include "decoders/tests/SensorEncoders.h"
#include "decoders/tests/WireBytes.h"

#include <bit>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace Vek::decoders::test
{
namespace
{
// The sum wraps at 256: bytes F0 and 20 give 0x110, stored as 0x10. count must not exceed the
// vector's size.
uint8_t Sum(const Bytes& bytes, size_t count)
{
    unsigned sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += bytes[i];
    return static_cast<uint8_t>(sum);
}

uint16_t X25(const uint8_t* bytes, size_t count)
{
    // Bits are taken lowest first, so the polynomial 0x1021 appears reversed as 0x8408 and the
    // register shifts right. EncodeAnpp's CRC uses the same polynomial in the other direction and
    // without the final complement.
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < count; ++i)
    {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0x8408) : static_cast<uint16_t>(crc >> 1);
    }
    return static_cast<uint16_t>(~crc);
}
} // namespace

SYSTEMTIME Time(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second, WORD ms)
{
    // wDayOfWeek is not computed and stays 0.
    SYSTEMTIME time{};
    time.wYear = year;
    time.wMonth = month;
    time.wDay = day;
    time.wHour = hour;
    time.wMinute = minute;
    time.wSecond = second;
    time.wMilliseconds = ms;
    return time;
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes EncodeF180(const F180Message& m)
{
    Bytes bytes(84, 0);
    PutLittle(bytes, 0, m.milliseconds, 2);
    bytes[20] = m.navStatus;
    // The three sums must be written in this order because they nest: byte 60 covers byte 21, and
    // byte 82 covers both.
    bytes[21] = Sum(bytes, 21);
    PutLittle(bytes, 22, std::bit_cast<uint64_t>(m.latitude), 8);
    PutLittle(bytes, 30, std::bit_cast<uint64_t>(m.longitude), 8);
    PutLittle(bytes, 38, std::bit_cast<uint32_t>(m.altitude), 4);
    // The angles keep the low 24 bits of their two's complement: -20000 becomes FFB1E0, stored as
    // E0 B1 FF.
    PutLittle(bytes, 51, static_cast<uint32_t>(m.heading), 3);
    PutLittle(bytes, 54, static_cast<uint32_t>(m.pitch), 3);
    PutLittle(bytes, 57, static_cast<uint32_t>(m.roll), 3);
    bytes[60] = Sum(bytes, 60);
    PutLittle(bytes, 61, static_cast<uint16_t>(m.heave), 2);
    PutLittle(bytes, 63, static_cast<uint16_t>(m.delayedHeave), 2);
    bytes[73] = m.channel;
    for (size_t i = 0; i < 8; ++i)
        bytes[74 + i] = m.channelData[i];
    bytes[82] = Sum(bytes, 82);
    bytes[83] = 0xE8;
    return bytes;
}

Bytes EncodeFmt11(const Fmt11Message& m, bool corruptCrc)
{
    Bytes bytes(42, 0);
    bytes[0] = 0x71;
    PutBig(bytes, 1, static_cast<uint32_t>(m.seconds), 4);
    bytes[5] = m.hundredths;
    PutBig(bytes, 6, static_cast<uint32_t>(m.latitude), 4);
    PutBig(bytes, 10, static_cast<uint32_t>(m.longitude), 4);
    PutBig(bytes, 14, static_cast<uint32_t>(m.height), 4);
    PutBig(bytes, 18, static_cast<uint16_t>(m.heave), 2);
    PutBig(bytes, 26, static_cast<uint16_t>(m.roll), 2);
    PutBig(bytes, 28, static_cast<uint16_t>(m.pitch), 2);
    PutBig(bytes, 30, m.heading, 2);
    PutBig(bytes, 38, m.status, 2);
    // The leading 0x71 is left out of the CRC, which is stored low byte first although the fields
    // are big-endian.
    const uint16_t crc = X25(bytes.data() + 1, 39);
    bytes[40] = static_cast<uint8_t>(crc ^ (corruptCrc ? 1 : 0));
    bytes[41] = static_cast<uint8_t>(crc >> 8);
    return bytes;
}

uint16_t Fmt11StoredCrc(const Bytes& message)
{
    return static_cast<uint16_t>(message[40] | message[41] << 8);
}

std::string EncodePhoct(const PhoctSentence& s)
{
    const std::string body = "PHOCT," + s.version + "," + s.time + "," + s.timeValidity + ",0," + s.heading +
                             "," + s.headingStatus + "," + s.roll + "," + s.rollStatus + "," + s.pitch + "," +
                             s.pitchStatus + "," + s.heave + "," + s.heaveStatus + "," + s.heaveLever + "," +
                             s.surgeLever + "," + s.swayLever + "," + s.heaveSpeed + "," + s.surgeSpeed +
                             "," + s.swaySpeed + "," + s.headingRot;
    // The XOR covers the text between '$' and '*'. It stays within 0xFF, so two digits and the
    // terminator fit digits.
    unsigned checksum = 0;
    for (const char c : body)
        checksum ^= static_cast<uint8_t>(c);
    char digits[3];
    std::snprintf(digits, sizeof(digits), "%02X", checksum);
    return "$" + body + "*" + digits + "\r\n";
}

AnppData& AnppData::U8(size_t offset, uint8_t value)
{
    // Writes in place within the length given to the constructor; returning the object lets calls
    // be chained.
    PutLittle(bytes, offset, value, 1);
    return *this;
}

AnppData& AnppData::U16(size_t offset, uint16_t value)
{
    PutLittle(bytes, offset, value, 2);
    return *this;
}

AnppData& AnppData::U32(size_t offset, uint32_t value)
{
    PutLittle(bytes, offset, value, 4);
    return *this;
}

AnppData& AnppData::F32(size_t offset, float value)
{
    PutLittle(bytes, offset, std::bit_cast<uint32_t>(value), 4);
    return *this;
}

AnppData& AnppData::F64(size_t offset, double value)
{
    PutLittle(bytes, offset, std::bit_cast<uint64_t>(value), 8);
    return *this;
}

Bytes EncodeAnpp(uint8_t id, const Bytes& data, bool corruptCrc)
{
    uint16_t crc = 0xFFFF;
    for (const uint8_t b : data)
    {
        crc ^= static_cast<uint16_t>(b << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc =
                (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : static_cast<uint16_t>(crc << 1);
    }
    // The flip comes before the LRC is computed, so the header still adds up and the CRC alone is
    // wrong.
    if (corruptCrc)
        crc ^= 1;
    Bytes packet(5);
    packet[1] = id;
    // The length is one byte, so data may hold at most 255 bytes.
    packet[2] = static_cast<uint8_t>(data.size());
    PutLittle(packet, 3, crc, 2);
    // Makes the five header bytes sum to 0 modulo 256: if the other four add up to 0x123, this one
    // is 0xDD.
    packet[0] = static_cast<uint8_t>(-(packet[1] + packet[2] + packet[3] + packet[4]));
    packet.insert(packet.end(), data.begin(), data.end());
    return packet;
}

HeaveLogFiles ReadHeaveLogs(const std::filesystem::path& folder)
{
    HeaveLogFiles files;
    // If several files share an extension, the last one iterated stays; with none, the member
    // stays empty. A missing folder throws.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string content((std::istreambuf_iterator<char>(in)), {});
        if (entry.path().extension() == ".txt")
            files.text = content;
        else if (entry.path().extension() == ".bin")
            files.binary.assign(content.begin(), content.end());
    }
    return files;
}
} // namespace Vek::decoders::test
