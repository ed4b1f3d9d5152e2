// Encoders of the IXSea USBL INS1 and Phins binary navigation records, the SEANAV message, the Anschutz
// Standard 20 telegram, the Seabat sync telegram and the Leica IPAS20 messages, written from their layouts,
// so that the decoder tests feed streams of known values.
#pragma once

#include "decoders/tests/SensorEncoders.h"

#include <cstdint>
#include <string>

namespace Vek::decoders::test
{
struct Ins1Record
{
    uint8_t type = 1;
    uint8_t transponder = 5;
    int32_t latitude = 1073741824;   // 180 / 2^32 degrees: 45
    uint32_t longitude = 3221225472; // 360 / 2^32 degrees: 270
    uint32_t depth = 10000;          // 0.01 m, 20 bits
    uint8_t majorClass = 2;
    uint8_t minorClass = 1;
    uint8_t orientation = 4; // 11.25 degrees
    uint8_t heightClass = 3;
    uint32_t tag = 1234567; // milliseconds within the hour, 22 bits
};
// The 21 bytes with the XOR checksum last; corruptChecksum flips its low bit.
Bytes EncodeIns1(const Ins1Record& record, bool corruptChecksum = false);

// The format 11 fields with the velocities and rotation rates the Phins record adds.
struct PhinsRecord : Fmt11Message
{
    int16_t velocityNorth = 300; // 0.01 m/s
    int16_t velocityEast = -400;
    int16_t velocityUp = 50; // -0.01 m/s
    int16_t rateY = 16;      // 180 / 2^15 degrees/s
    int16_t rateX = 1000;    // -0.1 * 180 / 2^15 degrees/s
    int16_t rateZ = -32;
};
// The 42 big-endian bytes with the CRC-16/X-25 low byte first; corruptCrc flips its low byte.
Bytes EncodePhins(const PhinsRecord& record, bool corruptCrc = false);

// The SEANAV navigation message's payload fields, little-endian, in their units.
struct SeanavNavigation
{
    uint16_t counter = 7;
    uint8_t mode = 3;
    uint8_t monitor = 0x41;
    int32_t latitude = 1073741824 / 2; // 180 / 2^31 degrees: 45
    int32_t longitude = -268435456;    // -22.5 degrees
    int32_t depth = 12345;             // 0.01 m
    uint16_t altitude = 678;           // 0.01 m
    int16_t roll = 1024;               // 180 / 2^15 degrees
    int16_t pitch = -2048;
    uint16_t heading = 16384;
    int16_t acceleration[3] = {512, -256, 1024}; // 2^-10
    int16_t rate[3] = {8192, -4096, 819};        // 2^-13 rad/s
    uint32_t secondsOfWeek = 16384 * 100;        // 2^-14 s
    int16_t word46 = 0;
    int16_t word48 = 0;
    int16_t heave = -256; // 2^-9 m
};
// The 52-byte payload.
Bytes SeanavPayload(const SeanavNavigation& message);
// Start byte, id, length, payload and the XOR of id, length and payload; corruptChecksum flips its low bit.
Bytes EncodeSeanav(uint8_t id, const Bytes& payload, bool corruptChecksum = false);

// STX, the 12-bit heading in the low 6 bits of bytes 1 and 2, filler, the checksum and ETX.
Bytes EncodeStandard20(uint8_t high, uint8_t low);
// '$', 17 characters, the 7 characters of the heave in units of 10 m, and CR LF.
Bytes EncodeSeabatSync(const std::string& heave);

// A Leica IPAS20 message: fields is the whole message, little-endian, with its body filled at the message's
// offsets; the header (preambles, length, id, GPS week and seconds, XOR) and the CRC-32 (reflected, from
// zero, no final XOR) of the body in the last 4 bytes are written here. corruptCrc flips the CRC's low bit.
Bytes EncodeIpas20(uint16_t id, AnppData fields, uint16_t week, double secondsOfWeek,
                   bool corruptCrc = false);
// An inertial solution (2601) at 52.5 N 4.25 E, 43.5 m, roll 1.5, pitch -2 and heading 123 degrees.
Bytes Ipas20SampleSolution();
// The header's XOR made to fit after a change to its bytes.
void SealIpas20Header(Bytes& message);
// The bitwise CRC-32 of the encoder.
uint32_t Ipas20Crc(const uint8_t* bytes, size_t count);
} // namespace Vek::decoders::test
