/*
 * Builds the text lines and binary telegrams that decoder tests feed in, from structs holding the
 * field values. The text encoders join fixed-width or ready-made fields, while the binary ones
 * write fields at fixed offsets and compute the checksum last, since it covers the bytes before
 * it. Two helpers serve the other end: one cuts a stream into messages, the other runs a single
 * message through a decoder.
 */
#include "decoders/tests/UsblEncoders.h"

#include "core/encoding/sentence_checksum.h"

#include <cstdio>
#include <cstdlib>

namespace Vek::decoders::test
{
namespace
{
// A sign or blank and four digits.
std::string SignedField(int value)
{
    // The result is five characters wide: -57 gives "-0057" and 12 gives " 0012". The remainder
    // keeps the width by dropping higher digits, so 12345 gives " 2345".
    char text[8];
    std::snprintf(text, sizeof text, "%c%04d", value < 0 ? '-' : ' ', std::abs(value) % 10000);
    return text;
}

// Two 6-bit groups of a signed angle in steps: the sign in bit 6 of the first.
void PutAngle(Bytes& t, size_t at, int steps)
{
    // Negative steps become 12-bit two's complement: -100 is 3996, written as 62 | 64 = 126 and
    // 28. Values outside -4096 to 4095 lose their upper bits.
    const int value = steps < 0 ? 4096 + steps : steps;
    t[at] = static_cast<uint8_t>(((value >> 6) & 63) | (steps < 0 ? 64 : 0));
    t[at + 1] = static_cast<uint8_t>(value & 63);
}

// A 4-bit and two 6-bit groups of a signed distance in steps: the sign in bit 4 of the first.
void PutDistance(Bytes& t, size_t at, int steps)
{
    // The same scheme over 16 bits: -1000 is 64536, written as 15 | 16 = 31, then 48 and 24.
    const int value = steps < 0 ? 65536 + steps : steps;
    t[at] = static_cast<uint8_t>(((value >> 12) & 15) | (steps < 0 ? 16 : 0));
    t[at + 1] = static_cast<uint8_t>((value >> 6) & 63);
    t[at + 2] = static_cast<uint8_t>(value & 63);
}
} // namespace

// The status character stands directly between heave and roll, with no separator of its own; a
// blank after it is the sign place of a roll that is not negative.
std::string EncodeTss1(const Tss1Line& line)
{
    return ":" + line.hex + " " + SignedField(line.heave) + line.status + SignedField(line.roll) + " " +
           SignedField(line.pitch) + "\r\n";
}

std::string EncodeTssHeading(const TssHeadingLine& line)
{
    char heading[8];
    std::snprintf(heading, sizeof heading, "%05d", line.heading % 100000);
    return ":" + std::string(heading) + " " + SignedField(line.heave) + line.status + SignedField(line.roll) +
           " " + SignedField(line.pitch) + line.headingStatus + "\r\n";
}

// The body comes without "$" or checksum. The start index 1 leaves the "$" out of the sum, and the
// line end is added afterwards so that it stays out too.
std::string EncodeSentence(const std::string& body)
{
    std::string sentence = "$" + body;
    AppendChecksum(sentence, 1, kChecksumXor);
    return sentence + "\r\n";
}

std::string EncodeHdt(const std::string& heading)
{
    return EncodeSentence("HEHDT," + heading + ",T");
}

std::string EncodeHpr300Ascii(const Hpr300AsciiLine& line)
{
    return "  " + std::to_string(line.transponder) + " 12 W " + line.reply + "  " + line.heading + "  " +
           line.range + "  " + line.bearing + "  " + line.depth + "  " + line.accuracy +
           " OK   1.00   2.00\r\n";
}

// Five header bytes and a 58-byte body make the 63 bytes that are summed, the 0x55 included. The
// sum is at most 63 * 255 = 16065, so it fits its 16 bits. The length field is written as given
// and does not change the telegram's size.
Bytes EncodeHpr400(const Hpr400Telegram& telegram)
{
    AnppData data(66);
    data.U8(0, 0x55).U16(1, telegram.bodyLength).U16(3, 0);
    constexpr size_t body = 5;
    data.U16(body, telegram.transponder).U8(body + 7, telegram.replyStatus);
    data.F32(body + 8, telegram.x).F32(body + 12, telegram.y).F32(body + 16, telegram.z);
    data.F32(body + 36, telegram.heading).F32(body + 40, telegram.roll).F32(body + 44, telegram.pitch);
    unsigned sum = 0;
    for (size_t i = 0; i < 63; ++i)
        sum += data.bytes[i];
    data.U16(63, static_cast<uint16_t>(sum)).U8(65, 0xAA);
    return data.bytes;
}

Bytes EncodeAts(const AtsTelegram& telegram)
{
    AnppData data(106);
    data.U8(0, 0x02).U8(1, telegram.length).U8(2, 1).U16(3, 42).U8(5, telegram.beacon);
    data.U16(6, telegram.millisecond).U16(8, telegram.year).U8(10, telegram.month).U8(11, telegram.day);
    data.U8(12, telegram.hour).U8(13, telegram.minute).U8(14, telegram.second);
    data.F64(15, telegram.x).F64(23, telegram.y).F64(31, telegram.depth);
    data.F64(39, telegram.pitch).F64(47, telegram.roll).F64(55, telegram.heave).F64(63, telegram.heading);
    data.F64(71, 120.0).F64(79, 11.5).U32(87, 1000).U32(91, 2000).U16(95, 3).F64(97, 0.25);
    unsigned sum = 0;
    for (size_t i = 1; i < 105; ++i)
        sum += data.bytes[i];
    // The negated sum makes bytes 1 to 105 add up to 0 modulo 256: a sum ending in 0x34 gives
    // 0xCC. The 0x02 at the front is not counted.
    data.U8(105, static_cast<uint8_t>(-sum));
    return data.bytes;
}

Bytes EncodeHpr300(const Hpr300Telegram& telegram)
{
    Bytes t(32, 0);
    t[0] = '#';
    PutAngle(t, 1, telegram.roll);
    PutAngle(t, 3, telegram.pitch);
    PutAngle(t, 5, telegram.heading);
    t[7] = telegram.transponder;
    PutDistance(t, 8, telegram.x);
    PutDistance(t, 11, telegram.y);
    PutDistance(t, 14, telegram.z);
    t[17] = telegram.noReply ? 1 : 0;
    // Byte 30 starts at 0 and collects the XOR of bytes 1 to 29; the '#' and '@' around them are
    // left out.
    for (size_t i = 1; i < 30; ++i)
        t[30] ^= t[i];
    t[31] = '@';
    return t;
}

std::string EncodeNautronicsAscii(const NautronicsAsciiLine& line)
{
    std::string text = "ATS 001 FIX " + line.time + " B:" + std::to_string(line.beacon) + " R:" + line.roll +
                       " P:" + line.pitch + " H:" + line.heading + " X:" + line.x + " Y:" + line.y +
                       " D:" + line.depth;
    // Without an error text the E field is missing altogether, not empty. The line ends in a bare
    // CR, unlike the CR LF of the other text encoders.
    if (!line.error.empty())
        text += " E:" + line.error;
    return text + "\r";
}

// Each piece keeps its terminator, so the pieces joined give the stream again: "a;b" cut after ';'
// gives "a;" and "b". An unterminated rest becomes the last piece, and an empty stream gives none.
std::vector<std::string> CutAfter(const std::string& stream, char terminator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start < stream.size())
    {
        const size_t end = stream.find(terminator, start);
        const size_t next = end == std::string::npos ? stream.size() : end + 1;
        pieces.push_back(stream.substr(start, next - start));
        start = next;
    }
    return pieces;
}

bool DecodeMessage(CTerminatedDecoder& decoder, const std::string& message, const SYSTEMTIME& time,
                   bool useSensorTime)
{
    // The reset comes before the new bytes, so that each message is tried on its own. Decode() is
    // called once and gets a copy of the time, so the caller's value stays unchanged.
    decoder.Reset();
    decoder.AppendData(reinterpret_cast<const unsigned char*>(message.data()),
                       static_cast<int>(message.size()));
    SYSTEMTIME dataTime = time;
    return decoder.Decode(&dataTime, useSensorTime);
}
} // namespace Vek::decoders::test
