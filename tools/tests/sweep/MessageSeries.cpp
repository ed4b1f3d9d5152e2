#include "tools/tests/sweep/MessageSeries.h"

#include "core/encoding/crc.h"
#include "decoders/tests/DtmEncoder.h"
#include "decoders/tests/Dvl500Encoder.h"
#include "decoders/tests/EchoSounderEncoder.h"
#include "decoders/tests/EkinoxEncoder.h"
#include "decoders/tests/GsofEncoder.h"
#include "decoders/tests/Mb1Encoder.h"
#include "decoders/tests/Ms1000Encoder.h"
#include "decoders/tests/NavigationEncoders.h"
#include "decoders/tests/Pd0Encoder.h"
#include "decoders/tests/PicoPingEncoder.h"
#include "decoders/tests/PingDspEncoder.h"
#include "decoders/tests/PosMvEncoder.h"
#include "decoders/tests/SbfEncoder.h"
#include "decoders/tests/SeapathBinaryEncoder.h"
#include "decoders/tests/SesEncoder.h"
#include "decoders/tests/UsblEncoders.h"
#include "decoders/tests/WasspEncoder.h"
#include "decoders/tests/XsensEncoder.h"

#include <cstdio>
#include <map>
#include <span>

namespace Vek::tools::sweep
{
namespace
{
using namespace Vek::decoders::test;

constexpr double kDegree = 1.0 / 57.29577951308232;

// The series' step: 10 ms.
uint32_t Ms(uint32_t n)
{
    return n * 10;
}

// A value that differs from message to message, step apart, coming round after count messages so that a
// field of a few digits keeps its width.
double Varied(uint32_t n, double first, double step, uint32_t count = 1000)
{
    return first + step * static_cast<double>(n % count);
}

struct ClockTime
{
    int hour, minute, second, millisecond;
};

// The time of day ms milliseconds after midnight, coming round at midnight.
ClockTime Clock(uint64_t ms)
{
    ms %= 86400000;
    return {static_cast<int>(ms / 3600000), static_cast<int>(ms / 60000 % 60),
            static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000)};
}

uint64_t MsOfDay(int hour, int minute, int second, int millisecond = 0)
{
    return ((hour * 60ull + minute) * 60 + second) * 1000 + millisecond;
}

std::string Format(const char* format, double value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

Bytes EchoSounder(uint32_t n, bool mk3)
{
    EchoSounderPing ping;
    ping.mk3 = mk3;
    ping.pingNumber = 77 + n;
    ping.timeOfDay = 43200000 + Ms(n);
    ping.depth = 1234 + n;
    ping.roll = static_cast<int16_t>(Varied(n, -500, 1));
    ping.motion40 = static_cast<int16_t>(Varied(n, -300, 1));
    ping.motion44 = static_cast<int16_t>(Varied(n, 200, 1));
    return EncodeEchoSounderPing(ping);
}

Bytes Seapath(int format, uint32_t n)
{
    SeapathBinaryMessage message;
    message.format = format;
    const uint32_t fraction = 2500 + n * 100; // 0.0001 s
    message.seconds = 1714521602 + static_cast<int32_t>(fraction / 10000);
    message.fraction = static_cast<uint16_t>(fraction % 10000);
    message.heading = static_cast<uint16_t>(0x8000 + n);
    return EncodeSeapathBinary(message);
}

Bytes Anpp(uint32_t n)
{
    AnppData state(100);
    const uint32_t microseconds = n * 10000;
    state.U16(2, 0x57).U32(4, 1714521600 + microseconds / 1000000).U32(8, microseconds % 1000000);
    state.F64(12, 0.9).F64(20, -0.5).F64(28, Varied(n, 12.5, 0.25));
    // Velocities, accelerations and g-force; roll, pitch, heading (radians) and their rates.
    for (size_t offset = 40; offset < 100; offset += 4)
        state.F32(offset, static_cast<float>(Varied(n, 0.01 * static_cast<double>(offset - 36), 0.0001)));
    return EncodeAnpp(20, state.bytes);
}

Bytes Sbf(uint32_t n)
{
    SbfEpoch epoch;
    epoch.towMs = 302400000 + Ms(n);
    return SbfReceiverTime(epoch);
}

Bytes Phins(uint32_t n)
{
    PhinsRecord record;
    record.seconds = 1714521600 + static_cast<int32_t>(n / 100);
    record.hundredths = static_cast<uint8_t>(n % 100);
    record.heading = static_cast<uint16_t>(8192 + n);
    record.velocityNorth = static_cast<int16_t>(300 + n % 1000);
    return EncodePhins(record);
}

Bytes TiltTracReply(uint32_t n)
{
    const uint32_t reading = 300 + n % 30000; // tenths
    Bytes reply{0x41, static_cast<uint8_t>(reading >> 8), static_cast<uint8_t>(reading & 0xFF), 0x00};
    const auto x = static_cast<uint8_t>(reply[0] ^ reply[1] ^ reply[2]);
    reply[3] = static_cast<uint8_t>((x & 0x0F) ^ (x >> 4));
    return reply;
}

const std::map<std::string, MessageSeries>& Series()
{
    static const std::map<std::string, MessageSeries> series{
        {"HPR400_BINARY",
         [](uint32_t n)
         {
             Hpr400Telegram telegram;
             telegram.x = static_cast<float>(Varied(n, 12.5, 0.25, 4000));
             telegram.heading = static_cast<float>(Varied(n, 123.5, 0.125, 1000));
             return EncodeHpr400(telegram);
         }},
        {"ATS_BINARY",
         [](uint32_t n)
         {
             AtsTelegram telegram;
             const ClockTime at = Clock(MsOfDay(12, 0, 1, 250) + Ms(n));
             telegram.hour = static_cast<uint8_t>(at.hour);
             telegram.minute = static_cast<uint8_t>(at.minute);
             telegram.second = static_cast<uint8_t>(at.second);
             telegram.millisecond = static_cast<uint16_t>(at.millisecond);
             telegram.x = Varied(n, 101.5, 0.25, 4000);
             telegram.pitch = Varied(n, -0.05, 0.0001);
             telegram.roll = Varied(n, 0.05, -0.0001);
             telegram.heave = Varied(n, -0.5, 0.001);
             telegram.heading = Varied(n, 1.5, 0.001);
             return EncodeAts(telegram);
         }},
        {"POSMV",
         [](uint32_t n)
         {
             constexpr double kWednesdayNoon = 3 * 86400 + 12 * 3600;
             return PosMvVessel(kWednesdayNoon + Ms(n) / 1000.0, 52.5, 4.25, 12.5, 1.5, -2.25,
                                Varied(n, 100.0, 0.0625, 3000));
         }},
        {"XSENS_MTI", [](uint32_t n)
         { return EncodeXsensEuler(2.5f, 5.0f, static_cast<float>(Varied(n, 30.0, 0.125, 2000))); }},
        {"IXSEA_NMEA",
         [](uint32_t n)
         {
             PhoctSentence sentence;
             const ClockTime at = Clock(MsOfDay(12, 34, 56, 789) + Ms(n));
             char time[16];
             std::snprintf(time, sizeof time, "%02d%02d%02d.%03d", at.hour, at.minute, at.second,
                           at.millisecond);
             sentence.time = time;
             sentence.heading = Format("%07.3f", Varied(n, 100.0, 0.125, 800));
             return Text(EncodePhoct(sentence));
         }},
        {"F180",
         [](uint32_t n)
         {
             F180Message message;
             message.milliseconds = static_cast<uint16_t>(18000 + Ms(n) % 40000);
             message.heading = static_cast<int32_t>(1000000 + (n % 5000) * 1000);
             return EncodeF180(message);
         }},
        {"SEAPATH_FMT11",
         [](uint32_t n)
         {
             Fmt11Message message;
             message.seconds = 1714521600 + static_cast<int32_t>(n / 100);
             message.hundredths = static_cast<uint8_t>(n % 100);
             message.heading = static_cast<uint16_t>(8192 + n);
             return EncodeFmt11(message);
         }},
        {"SEPTENTRIO_SBF_POLARX", Sbf},
        {"SEPTENTRIO_SBF_ASTERX", Sbf},
        {"MS1000",
         [](uint32_t n)
         {
             Ms1000Message message;
             const uint32_t ms = 250 + Ms(n);
             message.seconds = 1714521601 + ms / 1000;
             message.milliseconds = ms % 1000;
             message.heading = 12345.0 + n;
             return EncodeMs1000(message);
         }},
        {"SBG_EKINOX",
         [](uint32_t n) {
             return EkinoxEuler(1000 + n * 10000, 0.1f, -0.05f, static_cast<float>(Varied(n, 1.0, 0.001)),
                                0x30);
         }},
        {"INNOMAR_SES_2000",
         [](uint32_t n)
         {
             SesPing ping;
             const ClockTime at = Clock(MsOfDay(10, 20, 5) + n * 1000ull);
             char time[16];
             std::snprintf(time, sizeof time, "%02d:%02d:%02d", at.hour, at.minute, at.second);
             ping.time = time;
             ping.depth1 = 1500 + n;
             ping.heading = static_cast<int16_t>(Varied(n, 1000, 1));
             ping.roll = static_cast<int16_t>(Varied(n, -300, 1));
             ping.pitch = static_cast<int16_t>(Varied(n, 200, -1));
             ping.heave = static_cast<int16_t>(Varied(n, -600, 1));
             return EncodeSesPing(ping);
         }},
        {"PINGDSP",
         [](uint32_t n)
         {
             PingDspPing ping;
             const uint64_t nanoseconds = 250000000ull + Ms(n) * 1000000ull;
             ping.pingNumber = 42 + n;
             ping.seconds = 1714566896 + static_cast<int64_t>(nanoseconds / 1000000000);
             ping.nanoseconds = static_cast<uint32_t>(nanoseconds % 1000000000);
             ping.soundVelocity = static_cast<float>(Varied(n, 1500.0, 0.25));
             for (PingDspSentence& sentence : ping.sentences)
             {
                 sentence.seconds = ping.seconds;
                 sentence.nanoseconds = ping.nanoseconds;
             }
             Tss1Line tss1;
             tss1.roll = static_cast<int>(Varied(n, 150, 1));
             ping.sentences.back().text = EncodeTss1(tss1);
             ping.sentences.back().text.resize(ping.sentences.back().text.size() - 2);
             return EncodePingDsp(ping);
         }},
        {"TELEDYNE_RDI_PD0",
         [](uint32_t n)
         {
             Pd0Ensemble ensemble;
             ensemble.ensemble = static_cast<uint16_t>(5 + n);
             ensemble.heading = static_cast<uint16_t>(12345 + n % 20000);
             const ClockTime at = Clock(MsOfDay(12, 0, 0) + Ms(n));
             ensemble.clock = {20,
                               19,
                               6,
                               30,
                               static_cast<uint8_t>(at.hour),
                               static_cast<uint8_t>(at.minute),
                               static_cast<uint8_t>(at.second),
                               static_cast<uint8_t>(at.millisecond / 10)};
             return EncodePd0(ensemble);
         }},
        {"PICOSONAR_MBES",
         [](uint32_t n)
         {
             PicoPing ping;
             const uint32_t microseconds = 250000 + Ms(n) * 1000;
             ping.seconds = 1714521600 + microseconds / 1000000;
             ping.microseconds = microseconds % 1000000;
             ping.soundVelocity = static_cast<float>(Varied(n, 1500.0, 0.25));
             return EncodePicoPing(ping);
         }},
        // The time's last digit of seconds and its fraction are the field the encoder is given.
        {"SEABAT_SYNC",
         [](uint32_t n)
         {
             const uint32_t ms = Ms(n) % 10000;
             char field[16];
             std::snprintf(field, sizeof field, "%u.%03u0", ms / 1000, ms % 1000);
             return EncodeSeabatSync(field);
         }},
        {"LEICA_IPAS20",
         [](uint32_t n)
         {
             AnppData m(184);
             m.U8(41, 4).F64(42, 52.5 * kDegree).F64(50, 4.25 * kDegree).F64(58, 43.5);
             m.F64(78, 1.5 * kDegree)
                 .F64(86, -2.0 * kDegree)
                 .F64(94, Varied(n, 100.0, 0.0625, 3000) * kDegree);
             return EncodeIpas20(2601, m, 2312, 302400.25 + Ms(n) / 1000.0);
         }},
        {"TILTTRAC", TiltTracReply},
        {"KEARFOTT_SEANAV",
         [](uint32_t n)
         {
             SeanavNavigation navigation;
             navigation.counter = static_cast<uint16_t>(7 + n);
             navigation.heading = static_cast<uint16_t>(16384 + n);
             navigation.secondsOfWeek = 16384 * 100 + n * 16384 / 100; // 2^-14 s
             return EncodeSeanav(1, SeanavPayload(navigation));
         }},
        // Twelve bits of heading in two bytes of six.
        {"ANSCHUTZ_STANDARD20",
         [](uint32_t n)
         {
             const uint32_t heading = (0x800 + n) % 0x1000;
             return EncodeStandard20(static_cast<uint8_t>(heading >> 6),
                                     static_cast<uint8_t>(heading & 0x3F));
         }},
        {"IXSEA_PHINS_BINNAV", Phins},
        {"IXSEA_USBL_INS1",
         [](uint32_t n)
         {
             Ins1Record record;
             record.tag = 1234567 + Ms(n);
             record.depth = 10000 + n % 100000;
             return EncodeIns1(record);
         }},
        {"MB1",
         [](uint32_t n)
         {
             Mb1Message message;
             message.pingNumber = 4711 + n;
             const ClockTime at = Clock(MsOfDay(10, 20, 5, 500) + Ms(n));
             message.hour = static_cast<uint8_t>(at.hour);
             message.minute = static_cast<uint8_t>(at.minute);
             message.second = static_cast<uint8_t>(at.second);
             message.fraction = static_cast<uint64_t>(at.millisecond) * 100;
             message.soundVelocity = static_cast<float>(Varied(n, 1500.0, 0.25));
             return EncodeMb1(message);
         }},
        {"WASSP",
         [](uint32_t n)
         {
             WasspUncorrectedPing ping;
             ping.milliseconds = 45296789.0 + Ms(n);
             ping.pingNumber = static_cast<int32_t>(17 + n);
             ping.soundVelocity = static_cast<float>(Varied(n, 1480.0, 0.25));
             return EncodeWasspUncorrectedPing(ping);
         }},
        {"WASSP_F",
         [](uint32_t n)
         {
             WasspFPing ping;
             ping.gyro = static_cast<float>(Varied(n, 45.0, 0.125, 2000));
             ping.heave = static_cast<float>(Varied(n, 0.25, 0.0078125));
             return EncodeWasspF(ping);
         }},
        {"WASSP_X230",
         [](uint32_t n)
         {
             WasspCorrectedPing ping;
             ping.pingNumber = static_cast<int32_t>(42 + n);
             ping.gyro = static_cast<float>(Varied(n, 90.0, 0.125, 2000));
             ping.heave = static_cast<float>(Varied(n, 0.25, 0.0078125));
             return EncodeWasspCorrectedPing(ping);
         }},
        {"CEESCOPE", [](uint32_t n) { return EchoSounder(n, false); }},
        {"SEAPATH_BIN26", [](uint32_t n) { return Seapath(26, n); }},
        {"SEAPATH_BIN23", [](uint32_t n) { return Seapath(23, n); }},
        {"VALDO_DTM_BINARY",
         [](uint32_t n)
         {
             DtmPing ping;
             ping.pingNumber = static_cast<int32_t>(7 + n);
             ping.time = 1673495549.25 + Ms(n) / 1000.0;
             ping.heading = static_cast<float>(Varied(n, 90.0, 0.125, 2000));
             return EncodeDtmPing(ping);
         }},
        {"SUBSONUS_ANPP", Anpp},
        {"SPATIAL_ANPP", Anpp},
        {"ODOM_MK3", [](uint32_t n) { return EchoSounder(n, true); }},
        {"DVL_500",
         [](uint32_t n)
         {
             DvlProfile profile;
             const ClockTime at = Clock(MsOfDay(3, 4, 5, 500) + Ms(n));
             profile.clock = {124,
                              0,
                              2,
                              static_cast<uint8_t>(at.hour),
                              static_cast<uint8_t>(at.minute),
                              static_cast<uint8_t>(at.second)};
             profile.hundredMicroseconds = static_cast<uint16_t>(at.millisecond * 10);
             profile.ensemble = 77 + n;
             profile.heading = static_cast<uint16_t>(27000 + n % 9000);
             return EncodeDvlRecord(0x16, EncodeDvlProfile(profile));
         }},
        {"GSOF",
         [](uint32_t n)
         {
             return GsofPackets(
                 Join({GsofPositionTime(2300, 100200 + Ms(n), static_cast<uint8_t>(4 + n % 40)),
                       GsofLatLonHeight(2, 0.9, -0.05, Varied(n, 43.25, 0.25, 4000))}),
                 9)[0];
         }},
    };
    return series;
}
uint8_t Xor(const uint8_t* bytes, size_t from, size_t end)
{
    uint8_t x = 0;
    for (size_t i = from; i < end; ++i)
        x = static_cast<uint8_t>(x ^ bytes[i]);
    return x;
}

uint8_t Sum(const uint8_t* bytes, size_t from, size_t end)
{
    unsigned sum = 0;
    for (size_t i = from; i < end; ++i)
        sum += bytes[i];
    return static_cast<uint8_t>(sum);
}

// A message of size bytes read from the datagram's first byte, its sync bytes not looked at: the CRC-16
// of the bytes from the third to the last two, which hold it low byte first, is its whole check, which
// garbage before a message passes one time in 65,536.
MessageCheck SeapathBinaryCheck(size_t size)
{
    return [size](const uint8_t* b, size_t count)
    {
        if (count < size)
            return false;
        const auto crc = Vek::encoding::kCrc16X25Engine.Compute(std::span(b + 2, size - 4));
        return b[size - 2] == (crc & 0xFF) && b[size - 1] == (crc >> 8 & 0xFF);
    };
}

const std::map<std::string, MessageCheck>& Checks()
{
    static const std::map<std::string, MessageCheck> checks{
        // A start byte and 20 bytes, the XOR of all before it last.
        {"IXSEA_USBL_INS1", [](const uint8_t* b, size_t count)
         { return count >= 21 && b[0] == 0x55 && Xor(b, 0, 20) == b[20]; }},
        // Start byte, id, the payload's length and the payload, the XOR of all but the start byte last.
        {"KEARFOTT_SEANAV",
         [](const uint8_t* b, size_t count)
         {
             if (count < 4 || b[0] != 0xAA)
                 return false;
             const size_t size = b[2] + size_t{4};
             return count >= size && Xor(b, 1, size - 1) == b[size - 1];
         }},
        // Start byte and the length of the bytes behind it, whose sum is zero.
        {"ATS_BINARY",
         [](const uint8_t* b, size_t count)
         {
             if (count < 2 || b[0] != 0x02)
                 return false;
             const size_t size = b[1] + size_t{2};
             return count >= size && Sum(b, 1, size) == 0;
         }},
        // Preamble, bus id, id, the data's length (0xFF: the two bytes behind it hold it) and the data, whose
        // sum from the bus id on is zero. Any bus id: the false start is refused for fewer than the decoder
        // would be, never for more.
        {"XSENS_MTI",
         [](const uint8_t* b, size_t count)
         {
             if (count < 6 || b[0] != 0xFA)
                 return false;
             const size_t size = b[3] == 0xFF ? (size_t{b[4]} << 8 | b[5]) + 7 : b[3] + size_t{5};
             return count >= size && Sum(b, 1, size) == 0;
         }},
        // 18 bytes from STX to ETX, the low six bits of the checksum before the ETX 0x3F XOR those of the
        // bytes from the STX on.
        {"ANSCHUTZ_STANDARD20",
         [](const uint8_t* b, size_t count)
         {
             if (count < 18 || b[0] != 0x02 || b[17] != 0x03)
                 return false;
             uint8_t x = 0x3F;
             for (size_t i = 1; i < 16; ++i)
                 x = static_cast<uint8_t>(x ^ (b[i] & 0x3F));
             return (b[16] & 0x3F) == x;
         }},
        // STX, status, type, the length of the bytes from the next on to the checksum, the sum of those from
        // the status on, ETX.
        {"GSOF",
         [](const uint8_t* b, size_t count)
         {
             if (count < 4 || b[0] != 0x02)
                 return false;
             const size_t size = b[3] + size_t{6};
             return count >= size && Sum(b, 1, size - 2) == b[size - 2] && b[size - 1] == 0x03;
         }},
        {"SEAPATH_BIN26", SeapathBinaryCheck(52)},
        {"SEAPATH_BIN23", SeapathBinaryCheck(44)},
    };
    return checks;
}
} // namespace

Datagram UnreadStartOf(const std::string& keyword)
{
    // A header only: its message is never sent.
    const auto first = [](Bytes message, size_t header)
    {
        message.resize(header);
        return message;
    };
    if (keyword == "LEICA_IPAS20")
        return first(EncodeIpas20(1000, AnppData(65535), 2312, 302400.0), 35);
    if (keyword == "SEPTENTRIO_SBF_POLARX" || keyword == "SEPTENTRIO_SBF_ASTERX")
        return first(EncodeSbf(4027, SbfData(4096)), 8);
    if (keyword == "SUBSONUS_ANPP" || keyword == "SPATIAL_ANPP")
        return first(EncodeAnpp(99, Bytes(255)), 5);
    if (keyword == "SBG_EKINOX")
        return first(EncodeEkinox(5, Bytes(4000)), 6);
    if (keyword == "XSENS_MTI")
        return first(EncodeXsens(0x3E, Bytes(254)), 4);
    return {};
}

MessageSeries SeriesOf(const std::string& keyword)
{
    const auto found = Series().find(keyword);
    return found == Series().end() ? MessageSeries{} : found->second;
}

MessageCheck CheckOf(const std::string& keyword)
{
    const auto found = Checks().find(keyword);
    return found == Checks().end() ? MessageCheck{} : found->second;
}

std::optional<CheckedBits> CheckedBitsOf(const std::string& keyword)
{
    static const std::map<std::string, CheckedBits> checked{
        // A group's times, data and checksum, in front of its terminator.
        {"POSMV", {8, 2, 0xFF}},
        // The six bits of the characters the checksum covers, and of the checksum.
        {"ANSCHUTZ_STANDARD20", {1, 1, 0x3F}},
        // The bytes after the start byte, the XOR among them.
        {"IXSEA_USBL_INS1", {1, 0, 0xFF}},
    };
    const auto found = checked.find(keyword);
    return found == checked.end() ? std::nullopt : std::optional<CheckedBits>(found->second);
}
} // namespace Vek::tools::sweep
