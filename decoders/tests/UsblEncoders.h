// Encoders of the USBL positioning telegrams and the TSS motion lines, written from their layouts, so
// that the decoder tests feed streams of known values.
#pragma once

#include "decoders/tests/SensorEncoders.h"
#include "driverfw/framing/CTerminatedDecoder.h"

#include <string>
#include <vector>

namespace Vek::decoders::test
{
// A TSS1 line: six hexadecimal characters, heave in cm, the attitude status, roll and pitch in 0.01°.
struct Tss1Line
{
    std::string hex = "00A1B2";
    int heave = -12;
    char status = 'F';
    int roll = 150;
    int pitch = -200;
};
std::string EncodeTss1(const Tss1Line& line);

// The variant with heading in 0.01° and the heading status.
struct TssHeadingLine
{
    int heading = 12345;
    int heave = 25;
    char status = 'F';
    int roll = -75;
    int pitch = 310;
    char headingStatus = 'F';
};
std::string EncodeTssHeading(const TssHeadingLine& line);

// "$<body>*hh\r\n" with the XOR checksum of the body.
std::string EncodeSentence(const std::string& body);
// "$HEHDT,<heading>,T*hh\r\n".
std::string EncodeHdt(const std::string& heading);

// The HPR 300 text telegram: blank-separated fields, CR LF.
struct Hpr300AsciiLine
{
    int transponder = 7;
    std::string reply = "OK";
    std::string heading = "123.40";
    std::string range = "250.00";
    std::string bearing = "30.00";
    std::string depth = "85.50";
    std::string accuracy = "0.50";
};
std::string EncodeHpr300Ascii(const Hpr300AsciiLine& line);
// The HPR 400 binary telegram: start byte, body length 58, the body and the 16-bit sum and end byte.
struct Hpr400Telegram
{
    uint16_t transponder = 7;
    uint8_t replyStatus = 0;
    float x = 12.5f;
    float y = -30.25f;
    float z = 85.0f;
    float heading = 123.5f;
    float roll = 1.25f;
    float pitch = -2.5f;
    uint16_t bodyLength = 58;
};
Bytes EncodeHpr400(const Hpr400Telegram& telegram);

// The Nautronics binary telegram, angles in radians, with the checksum byte that zeroes the sum.
struct AtsTelegram
{
    uint8_t beacon = 3;
    uint16_t year = 2024;
    uint8_t month = 3;
    uint8_t day = 2;
    uint8_t hour = 12;
    uint8_t minute = 0;
    uint8_t second = 1;
    uint16_t millisecond = 250;
    double x = 101.5;
    double y = -42.25;
    double depth = 60.0;
    double pitch = 0.01;
    double roll = -0.02;
    double heave = 0.1;
    double heading = 1.5707963267948966;
    uint8_t length = 104;
};
Bytes EncodeAts(const AtsTelegram& telegram);

// The HPR 300 binary telegram: angles in steps of 360/4096°, distances in steps of 0.125 m, packed into
// 6-bit groups, the XOR checksum and '@'.
struct Hpr300Telegram
{
    int roll = -16;
    int pitch = 40;
    int heading = 1024;
    uint8_t transponder = 9;
    int x = 804;
    int y = -1202;
    int z = 640;
    bool noReply = false;
};
Bytes EncodeHpr300(const Hpr300Telegram& telegram);

// The Nautronics text telegram: blank-separated fields, the time fourth, tagged values, CR.
struct NautronicsAsciiLine
{
    std::string time = "12:34:56:789";
    int beacon = 5;
    std::string roll = "1.5";
    std::string pitch = "-2.25";
    std::string heading = "270.5";
    std::string x = "100.25";
    std::string y = "-50.5";
    std::string depth = "75.0";
    // No "E:" field when empty.
    std::string error = "0";
};
std::string EncodeNautronicsAscii(const NautronicsAsciiLine& line);

// A stream cut after each terminator, as the feeder of a terminated decoder cuts it; a rest without one
// is kept as the last piece.
std::vector<std::string> CutAfter(const std::string& stream, char terminator);
// The feeder's one message: Reset, the bytes, Decode.
bool DecodeMessage(CTerminatedDecoder& decoder, const std::string& message, const SYSTEMTIME& time,
                   bool useSensorTime = false);
} // namespace Vek::decoders::test
