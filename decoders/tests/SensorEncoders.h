// Encoders of the F180, "$PHOCT", Seapath format 11 and ANPP messages, written from their layouts, so that
// the decoder tests feed streams of known values.
#pragma once

#include "platform/win32/WinTypes.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Vek::decoders::test
{
using Bytes = std::vector<uint8_t>;

SYSTEMTIME Time(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second, WORD ms = 0);
Bytes Join(std::initializer_list<Bytes> parts);

struct F180Message
{
    uint16_t milliseconds = 18000;
    uint8_t navStatus = 4;
    double latitude = 0.9;   // radians
    double longitude = -0.1; // radians
    float altitude = 12.5f;
    int32_t heading = 1000000; // 1e-6 radians
    int32_t pitch = -20000;
    int32_t roll = 30000;
    int16_t heave = -250; // 0.002 m
    int16_t delayedHeave = 100;
    uint8_t channel = 99;
    std::array<uint8_t, 8> channelData{};
};
// The 84 bytes with the three checksums and the sync byte last.
Bytes EncodeF180(const F180Message& message);

struct Fmt11Message
{
    int32_t seconds = 1714521600; // 2024-05-01 00:00:00 UTC
    uint8_t hundredths = 0;
    int32_t latitude = 715827883; // 60 degrees in units of 90 / 2^30
    int32_t longitude = 59652324; // 5 degrees
    int32_t height = 4321;        // 0.01 m
    int16_t heave = 100;          // -0.01 m
    int16_t roll = 182;           // 90 / 2^14 degrees
    int16_t pitch = -364;
    uint16_t heading = 8192;
    uint16_t status = 0;
};
// The 42 bytes with the CRC; corruptCrc flips its low byte.
Bytes EncodeFmt11(const Fmt11Message& message, bool corruptCrc = false);
// CRC-16/X-25 of the 39 bytes after the sync byte as stored at 40 and 41.
uint16_t Fmt11StoredCrc(const Bytes& message);

struct PhoctSentence
{
    std::string version = "01";
    std::string time = "123456.789";
    std::string timeValidity = "T";
    std::string heading = "123.456";
    std::string headingStatus = "T";
    std::string roll = "-1.25";
    std::string rollStatus = "T";
    std::string pitch = "2.5";
    std::string pitchStatus = "E";
    std::string heave = "0.123";
    std::string heaveStatus = "I";
    std::string heaveLever = "0.2";
    std::string surgeLever = "-0.3";
    std::string swayLever = "0.4";
    std::string heaveSpeed = "0.05";
    std::string surgeSpeed = "-0.06";
    std::string swaySpeed = "0.07";
    std::string headingRot = "1.5";
};
// "$PHOCT,...*hh\r\n" with the upper-case XOR checksum.
std::string EncodePhoct(const PhoctSentence& sentence);

// Data of an ANPP packet, filled field by field at long-form offsets, little-endian.
struct AnppData
{
    explicit AnppData(size_t length) : bytes(length) {}
    AnppData& U16(size_t offset, uint16_t value);
    AnppData& U32(size_t offset, uint32_t value);
    AnppData& F32(size_t offset, float value);
    AnppData& F64(size_t offset, double value);
    AnppData& U8(size_t offset, uint8_t value);
    Bytes bytes;
};
// Header (LRC, id, length, CRC-16/CCITT-FALSE) and data; corruptCrc flips the CRC's low byte.
Bytes EncodeAnpp(uint8_t id, const Bytes& data, bool corruptCrc = false);
// The text and the binary file of the heave logs in folder.
struct HeaveLogFiles
{
    std::string text;
    Bytes binary;
};
HeaveLogFiles ReadHeaveLogs(const std::filesystem::path& folder);
} // namespace Vek::decoders::test
