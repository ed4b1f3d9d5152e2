/*
 * Exercises Seapath binary formats 23 and 26 at two layers. The format parsers are fed bytes, find
 * a message and give its raw integers; the Kongsberg parser is built from options, picks one of
 * them, takes a packet with its arrival time, checks the CRC and gives scaled values with
 * qualities. An encoder supplies the messages, and a recording logger lets the tests compare the
 * log lines. The later tests check the CRC against an outside implementation and the delayed heave
 * written to log files.
 */
#include "decoders/KongsbergBinary.h"
#include "decoders/tests/SeapathBinaryEncoder.h"

#include "core/time/TimeConversions.h"
#include "testsupport/Hex.h"
#include "testsupport/Programs.h"
#include "testsupport/TempHive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{
using namespace Vek::decoders::test;
using Vek::Decode::Kongsberg::SeapathBinaryParser;
using KongsbergParser = Vek::Decode::Kongsberg::Binary::Parser;
namespace fs = std::filesystem;
using Options = std::map<std::string, std::string>;

// Keeps each line as the severity, a space and the text, as in "4 Failed to ...". Tests compare
// the whole list where the number and order of lines matter, and use Has where one line is enough.
struct SeapathLogger : Vek::Logging::ILogger
{
    void log(unsigned int severity, const std::string& message) override
    {
        lines.push_back(std::to_string(severity) + " " + message);
    }
    // Matches a whole line including its severity, not a part of it.
    bool Has(const std::string& line) const
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    std::vector<std::string> lines;
};

// Bytes add to what the parser already holds, so a message may arrive in pieces. The time is null
// and unused by these tests, which read raw fields.
bool FeedSeapath(SeapathBinaryParser& parser, const Bytes& bytes)
{
    parser.AppendData(bytes.data(), static_cast<int>(bytes.size()));
    return parser.Decode(nullptr, false);
}

// Hands over a complete packet. Unlike FeedSeapath, it can't be used to deliver a message in
// pieces: a short packet is refused and not kept for the next call.
bool FeedPacket(KongsbergParser& decoder, const Bytes& packet, const SYSTEMTIME& received, bool useSensorTime)
{
    decoder.SetPacket(reinterpret_cast<const char*>(packet.data()), static_cast<int>(packet.size()));
    return decoder.Decode(received, useSensorTime);
}

// Names the settings whose absence would be logged, so a parser built from it starts with an empty
// log. The folder need not exist, since the true-heave log is off unless a test turns it on.
Options PacketizedOptions(const char* format)
{
    return {
        {"Format", format}, {"Packetized", "true"}, {"Import folder", "/nonexistent"}, {"System name", "S"}};
}

TEST(SeapathBinaryParsers, EachFramesOnlyItsOwnSyncBytes)
{
    Vek::Decode::Kongsberg::SeapathBinary26::Parser parser26;
    Vek::Decode::Kongsberg::SeapathBinary23::Parser parser23;
    const struct
    {
        const char* label;
        // A reference, so the two parsers keep their last message after the loop, where the
        // delayed heave is read from them.
        SeapathBinaryParser& parser;
        Bytes own;
        Bytes other;
    } rows[] = {
        {"format 26", parser26, EncodeSeapathBinary({.format = 26}), EncodeSeapathBinary({.format = 23})},
        {"format 23", parser23, EncodeSeapathBinary({.format = 23}), EncodeSeapathBinary({.format = 26})},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        EXPECT_FALSE(FeedSeapath(row.parser, Join({row.other, row.other}))) << "the other format's messages";
        // Drops what the foreign messages may have left, so that the count of missing bytes below
        // starts from an empty buffer.
        row.parser.Reset();
        // Garbage before it and the message in two pieces.
        const auto half = static_cast<std::ptrdiff_t>(row.own.size() / 2);
        // The garbage contains 0xAA, the first sync byte of format 26, followed by a wrong second
        // byte; one matching byte must not start a message.
        EXPECT_FALSE(FeedSeapath(
            row.parser, Join({Bytes{0x00, 0xAA, 0x13}, Bytes(row.own.begin(), row.own.begin() + half)})));
        // The garbage is not counted: for format 26 half of the 52 bytes is in, so 26 are missing,
        // and for format 23 it is 22 of 44.
        EXPECT_EQ(row.parser.GetBytesToRead(), static_cast<int>(row.own.size()) - half);
        ASSERT_TRUE(FeedSeapath(row.parser, Bytes(row.own.begin() + half, row.own.end())));
        EXPECT_EQ(Bytes(row.parser.Message().begin(), row.parser.Message().end()), row.own);
        EXPECT_EQ(row.parser.GetMessageSize(), static_cast<int>(row.own.size()));
        // This is 2 to the power 29. With 2 to the power 30 standing for 90 degrees, it is the
        // latitude of 45.0 that the scaled test expects.
        EXPECT_EQ(row.parser.GetLatitudeRaw(), 536870912);
        EXPECT_EQ(static_cast<int16_t>(row.parser.GetPitchRateRaw()), 16384);
    }
    EXPECT_TRUE(parser26.GetDelayedHeave().valid);
    // Hundredths of a metre and ten-thousandths of a second: -1.30 and 0.5, as they later appear
    // in the heave log.
    EXPECT_EQ(parser26.GetDelayedHeave().heave, -130);
    EXPECT_EQ(parser26.GetDelayedHeave().fraction, 5000);
    EXPECT_FALSE(parser23.GetDelayedHeave().valid) << "format 23 has no delayed heave";
}

TEST(SeapathBinaryParsers, FieldsReadAsTheirWidthsAndTheChecksumBigEndian)
{
    Vek::Decode::Kongsberg::SeapathBinary26::Parser parser;
    parser.packetized = true;
    // The heading must read as 65535 and not as -1, which is what a signed 16-bit read would give.
    Bytes message = EncodeSeapathBinary({.heading = 0xFFFF, .status = 0x00A3});
    // Bytes 50 and 51 are the last two of the message. The decode still succeeds with this made-up
    // checksum, because this layer reads the field without comparing it.
    message[50] = 0x34;
    message[51] = 0x12;
    // Packetized, the sync bytes are not looked at.
    message[0] = 0x00;
    ASSERT_TRUE(FeedSeapath(parser, message));
    EXPECT_EQ(parser.GetHeadingRaw(), 65535);
    EXPECT_EQ(parser.GetStatusWord(), 0x00A3);
    EXPECT_EQ(parser.GetChecksum(), 0x3412);
    // Gives 0xAA although the byte sent was 0x00, so it does not show what was received.
    EXPECT_EQ(parser.GetHeader1(), 0xAA);
    EXPECT_EQ(parser.GetHeader2(), 0x53);
}

TEST(SeapathBinaryParsers, APacketShorterThanAMessageIsDroppedNotRead)
{
    Vek::Decode::Kongsberg::SeapathBinary23::Parser parser;
    parser.packetized = true;
    const Bytes first = EncodeSeapathBinary({.format = 23, .seconds = 100});
    ASSERT_TRUE(FeedSeapath(parser, first));
    parser.Reset();
    const Bytes next = EncodeSeapathBinary({.format = 23, .seconds = 200});
    // One byte short of the 44 of format 23.
    EXPECT_FALSE(FeedSeapath(parser, Bytes(next.begin(), next.begin() + 43)));
    EXPECT_EQ(parser.GetTimeSeconds(), 100) << "the last message stays";
    // Had the 43 bytes been kept, this message would start at the wrong offset, and packetized
    // mode does not look for sync bytes to recover.
    ASSERT_TRUE(FeedSeapath(parser, next)) << "the short packet left nothing behind";
    EXPECT_EQ(parser.GetTimeSeconds(), 200);
}

TEST(KongsbergBinary, MessagesDecodeToTheirScaledValuesAndQualities)
{
    const struct
    {
        const char* label;
        const char* format;
        uint16_t status;
        int fixQuality;
        bool hasRollPitch;
        bool hasHeave;
        // GYRO, VELO_EAST, VELO_DOWN, PITCH_RATE qualities.
        double qualities[4];
    } rows[] = {
        {"format 26, all good", "26", 0x0000, 0, true, true, {0.0, 0.0, 0.0, 0.0}},
        {"format 23, all good", "23", 0x0000, 0, true, true, {0.0, 0.0, 0.0, 0.0}},
        {"status 0x00A3", "26", 0x00A3, -2, false, true, {-2.0, -2.0, 0.0, -2.0}},
        {"reduced quality bits", "23", 0x0055, -1, true, true, {-1.0, -1.0, -1.0, -1.0}},
        {"heave invalid", "26", 0x0008, 0, true, false, {0.0, 0.0, -2.0, 0.0}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        KongsbergParser decoder(PacketizedOptions(row.format), nullptr);
        const int format = std::stoi(row.format);
        const SYSTEMTIME received = Time(2024, 5, 1, 0, 0, 3);
        ASSERT_TRUE(FeedPacket(decoder, EncodeSeapathBinary({.format = format, .status = row.status}),
                               received, true));
        // The values are the same for each status: an invalid one is still returned, and just the
        // Has methods and the qualities tell that it should not be used.
        EXPECT_DOUBLE_EQ(decoder.GetLatitude(0), 45.0);
        EXPECT_DOUBLE_EQ(decoder.GetLongitude(0), -59652324 * 90.0 / (1 << 30));
        EXPECT_DOUBLE_EQ(decoder.GetHeight(0), 43.21);
        EXPECT_EQ(decoder.GetFixQuality(0), row.fixQuality);
        EXPECT_EQ(decoder.HasRoll(0), row.hasRollPitch);
        EXPECT_EQ(decoder.HasPitch(0), row.hasRollPitch);
        EXPECT_EQ(decoder.HasHeave(0), row.hasHeave);
        // In the 16-bit angles 16384 stands for 90 degrees, so 182 is just under one degree.
        EXPECT_DOUBLE_EQ(decoder.GetRoll(0), 182 * 90.0 / 16384);
        EXPECT_DOUBLE_EQ(decoder.GetPitch(0), -364 * 90.0 / 16384);
        EXPECT_DOUBLE_EQ(decoder.GetHeave(0), -1.25);
        EXPECT_EQ(decoder.GetHeaveStdDev(0), row.qualities[2]);
        // The heading's raw value is 32768, and 32768 x 90 / 16384 = 180. It has to be read
        // unsigned, or it would come out as -180.
        const double values[] = {180.0, -2.5, 1.5, 0.3, 90.0, 91 * 90.0 / 16384, -182 * 90.0 / 16384};
        const char* names[] = {"GYRO",       "VELO_EAST", "VELO_NORTH", "VELO_DOWN",
                               "PITCH_RATE", "ROLL_RATE", "YAW_RATE"};
        ASSERT_EQ(decoder.GetNavObsCount(), 7);
        for (int i = 0; i < 7; ++i)
        {
            EXPECT_EQ(decoder.GetNavObsName(i), CString(names[i])) << i;
            EXPECT_DOUBLE_EQ(decoder.GetNavObsValue(i), values[i]) << names[i];
            EXPECT_TRUE(decoder.IsNavObsUpdated(i));
        }
        EXPECT_EQ(decoder.GetNavObsStdDev(0), row.qualities[0]);
        EXPECT_EQ(decoder.GetNavObsStdDev(1), row.qualities[1]);
        EXPECT_EQ(decoder.GetNavObsStdDev(3), row.qualities[2]);
        EXPECT_EQ(decoder.GetNavObsStdDev(4), row.qualities[3]);
        // Roll shares its quality with the pitch rate.
        EXPECT_EQ(decoder.GetRollStdDev(0), row.qualities[3]);
        // The sensor's time: seconds and ten-thousandths.
        EXPECT_EQ(SystemTimeToMjdTime(decoder.GetPosObsTime(0)),
                  SystemTimeToMjdTime(Time(2024, 5, 1, 0, 0, 2, 250)));
        EXPECT_EQ(decoder.GetObservationNames().at(107), "YAW_RATE");
    }
}

TEST(KongsbergBinary, WithoutTheSensorTimeEveryObservationTakesTheDatagramTime)
{
    KongsbergParser decoder(PacketizedOptions("26"), nullptr);
    const SYSTEMTIME received = Time(2024, 6, 2, 10, 11, 12, 345);
    ASSERT_TRUE(FeedPacket(decoder, EncodeSeapathBinary({}), received, false));
    EXPECT_TRUE(decoder.timeOfArrivalUsed);
    // One getter from each group: position, motion and the last of the seven navigation values.
    for (const SYSTEMTIME& time :
         {decoder.GetPosObsTime(0), decoder.GetVruObsTime(0), decoder.GetNavObsTime(6)})
        EXPECT_EQ(SystemTimeToMjdTime(time), SystemTimeToMjdTime(received));
}

TEST(KongsbergBinary, OptionsChooseTheFormatAndSayWhatIsMissing)
{
    SeapathLogger bare;
    // With no options at all, the parser still works: it falls back to format 26, whose messages
    // have 52 bytes, and to unpacketized input, and logs one line for each of the two settings.
    KongsbergParser defaulted({}, &bare);
    EXPECT_EQ(defaulted.GetMaxPacketSize(), 52);
    EXPECT_EQ(bare.lines,
              (std::vector<std::string>{
                  "4 Settings don't contain the type of parser to use. Defaulting to binary 26 format",
                  "4 Failed to get packetized setting from decoder settings."}));
    // The folder and the system's name are missing only where a true-heave log needs them.
    SeapathLogger heave;
    // The folder and name are left out although the log is asked for. The constructor reports this
    // in one line and does not throw.
    KongsbergParser withoutFolder({{"Format", "26"}, {"Packetized", "true"}, {"logTrueHeave", "true"}},
                                  &heave);
    EXPECT_EQ(heave.lines,
              std::vector<std::string>{"4 Failed to get true heave setting from decoder settings."});
    SeapathLogger complete;
    KongsbergParser format23(PacketizedOptions("23"), &complete);
    EXPECT_EQ(format23.GetMaxPacketSize(), 44);
    EXPECT_TRUE(complete.lines.empty());
    EXPECT_TRUE(format23.SelectedParser().packetized);
    EXPECT_FALSE(defaulted.SelectedParser().packetized);
}

TEST(KongsbergBinary, ABadChecksumIsRejectedUnlessValidationIsOff)
{
    // The second argument makes the encoder flip one bit of the checksum, while the fields stay as
    // they were.
    const Bytes bad = EncodeSeapathBinary({}, true);
    SeapathLogger logger;
    KongsbergParser checking(PacketizedOptions("26"), &logger);
    EXPECT_FALSE(FeedPacket(checking, bad, Time(2024, 5, 1, 0, 0, 2), false));
    // The computed CRC byte-swapped beside the field read big-endian: they differ in the flipped bit.
    const auto field = static_cast<unsigned>(bad[50] << 8 | bad[51]);
    char expected[128];
    std::snprintf(expected, sizeof expected,
                  "4 Checksum validation failed! Computed checksum: %x. Checksum in message: %x",
                  field ^ 0x0100, field);
    EXPECT_TRUE(logger.Has(expected)) << expected;
    EXPECT_TRUE(logger.Has("4 Checksum validation failed. Message rejected."));
    EXPECT_EQ(checking.GetBytesToRead(), 1) << "the rejected message is dropped";
    // The same parser takes the next good packet, so a rejection leaves nothing behind that would
    // disturb it.
    EXPECT_TRUE(FeedPacket(checking, EncodeSeapathBinary({}), Time(2024, 5, 1, 0, 0, 2), false));

    Options off = PacketizedOptions("26");
    // The parser above has no such option and rejects the message, so validation is on unless it
    // is turned off.
    off["Checksum validation"] = "false";
    KongsbergParser trusting(off, nullptr);
    EXPECT_TRUE(FeedPacket(trusting, bad, Time(2024, 5, 1, 0, 0, 2), false));
}

TEST(KongsbergBinary, OnlyTheFirstMessageOfAPacketAndNoShortPacketIsDecoded)
{
    KongsbergParser decoder(PacketizedOptions("26"), nullptr);
    const SYSTEMTIME received = Time(2024, 5, 1, 0, 0, 2);
    // Heights are in hundredths, so the two messages can be told apart as 1.0 and 2.0.
    const Bytes first = EncodeSeapathBinary({.height = 100});
    const Bytes second = EncodeSeapathBinary({.height = 200});
    ASSERT_TRUE(FeedPacket(decoder, Join({first, second}), received, false));
    EXPECT_DOUBLE_EQ(decoder.GetHeight(0), 1.0);
    // One sync byte, both sync bytes, half a message and one byte too few. Together they are 80
    // bytes, more than the 52 of a message, so pieces that were kept would have added up to enough
    // for a decode.
    for (size_t cut : {size_t{1}, size_t{2}, size_t{26}, size_t{51}})
        EXPECT_FALSE(FeedPacket(decoder,
                                Bytes(second.begin(), second.begin() + static_cast<std::ptrdiff_t>(cut)),
                                received, false))
            << cut << " bytes";
    EXPECT_DOUBLE_EQ(decoder.GetHeight(0), 1.0) << "the second message was dropped with its packet";
    ASSERT_TRUE(FeedPacket(decoder, second, received, false));
    EXPECT_DOUBLE_EQ(decoder.GetHeight(0), 2.0);
}

TEST(KongsbergBinary, OutOfRangeNavigationIndexIsLoggedAndNeutral)
{
    SeapathLogger logger;
    KongsbergParser decoder(PacketizedOptions("26"), &logger);
    // Index 7 is one past the seven values and -1 lies below them. Two of the log texts name
    // GetNavObsId and GetNavObsQualityIndicator rather than the getter that was called; the
    // comparison expects them so.
    EXPECT_EQ(decoder.GetNavObsName(7), CString());
    EXPECT_EQ(decoder.GetNavObsValue(-1), 0.0);
    EXPECT_EQ(decoder.GetNavObsStdDev(7), 0.0);
    EXPECT_EQ(logger.lines,
              (std::vector<std::string>{"4 GetNavObsId called with out of range index",
                                        "4 GetNavObsValue called with out of range index",
                                        "4 GetNavObsQualityIndicator called with out of range index"}));
}

TEST(KongsbergBinary, VerboseLoggingDumpsTheRawAndTheDecodedFields)
{
    SeapathLogger logger;
    Options options = PacketizedOptions("26");
    // The dump is logged with severity 0, where complaints use 4.
    options["Verbose logging"] = "true";
    KongsbergParser decoder(options, &logger);
    ASSERT_TRUE(
        FeedPacket(decoder, EncodeSeapathBinary({.status = 0x0020}), Time(2024, 5, 1, 0, 0, 3, 500), true));
    const std::string rule(30, '-');
    ASSERT_EQ(logger.lines.size(), 7u);
    EXPECT_EQ(logger.lines[0], "0 New message received");
    EXPECT_EQ(logger.lines[1], "0 Received a new message");
    EXPECT_EQ(logger.lines[2], "0 Raw:");
    const std::string& raw = logger.lines[3];
    // The header bytes are printed as characters: 0xAA goes out as that byte and 0x53 as S. The
    // second label contains a tab.
    EXPECT_EQ(raw.rfind("0 \r\n" + rule + "\r\nfield                   : value\r\n" + rule +
                            "\r\nHeader 1                : \xAA\r\nHeader\t2                : S\r\n",
                        0),
              0u)
        << raw;
    // The raw part shows integers as they were sent: heading 32768 rather than 180, and the status
    // 0x0020 in decimal as 32.
    EXPECT_NE(raw.find("Heading                 : 32768\r\n"), std::string::npos);
    EXPECT_NE(raw.find("Heave, delayed          : -130\r\nStatus word             : 32\r\n"),
              std::string::npos);
    EXPECT_EQ(logger.lines[4], "0 Decoded:");
    EXPECT_EQ(logger.lines[5], "0 Time in message is used");
    const std::string& decoded = logger.lines[6];
    EXPECT_NE(
        decoded.find("Time in message         : 00:00:02.250\r\nTime of arrival         : 00:00:03.500\r\n"),
        std::string::npos)
        << decoded;
    EXPECT_NE(decoded.find("Latitude                : 45\r\n"), std::string::npos);
    // Status 0x0020 has just bit 5 set: roll and pitch show a word in place of their numbers, and
    // the heave keeps its value and a quality of 0.
    EXPECT_NE(decoded.find("Pitch                   : Invalid\r\nRoll                    : Invalid\r\n"
                           "Heave                   : -1.25\r\nHeave quality           : 0\r\n"),
              std::string::npos);
    EXPECT_NE(decoded.find("YAW_RATE quality        : 0\r\n" + rule + "\r\n"), std::string::npos);
}

// Compares with an independent implementation, since the encoder and the decoder could share the
// same mistake. It needs python3 at the given path with crcmod installed.
TEST(KongsbergBinaryCrc, AgreesWithCrcmod)
{
    for (int format : {26, 23})
    {
        const Bytes message = EncodeSeapathBinary({.format = format});
        // Leaves out the two sync bytes in front and the two checksum bytes at the end: 48 bytes
        // are covered in format 26 and 40 in format 23.
        const std::span<const uint8_t> covered(message.data() + 2, message.size() - 4);
        const std::string reference = Vek::TestSupport::run_program(
            {"/usr/bin/python3", "-c",
             "import crcmod.predefined, sys\n"
             "print(crcmod.predefined.mkPredefinedCrcFun('x-25')(bytes.fromhex(sys.argv[1])))\n",
             Vek::TestSupport::hex(covered)});
        KongsbergParser decoder(PacketizedOptions(format == 26 ? "26" : "23"), nullptr);
        ASSERT_TRUE(FeedPacket(decoder, message, Time(2024, 5, 1, 0, 0, 2), false)) << format;
        const auto crc = static_cast<uint16_t>(std::stoi(reference));
        // The decoder gives its CRC byte-swapped, so 0x1234 from the reference would be 0x3412
        // here. The next check shows the order in the message itself, low byte first.
        EXPECT_EQ(decoder.ComputedChecksum(), static_cast<uint16_t>(crc << 8 | crc >> 8)) << format;
        EXPECT_EQ(crc, message[message.size() - 2] | message[message.size() - 1] << 8) << format;
    }
}

TEST(KongsbergBinary, DelayedHeaveGoesToTheHeaveLogInsideItsFolder)
{
    Vek::TestSupport::TempHive hive;
    const fs::path folder = hive.folder().path() / "heave";
    fs::create_directories(folder);
    Options options = PacketizedOptions("26");
    options["logTrueHeave"] = "true";
    options["Import folder"] = folder.string();
    // Separators and dots of the system's name do not lead out of the folder.
    options["System name"] = "../../Vessel/A:B";
    KongsbergParser decoder(options, nullptr);
    ASSERT_TRUE(decoder.heaveLogger);
    EXPECT_EQ(decoder.heaveLogger->m_strFileName,
              CString("Seapath Binary 26 Delayed Heave - .. .. Vessel A B"));
    const Bytes message = EncodeSeapathBinary({});
    ASSERT_TRUE(FeedPacket(decoder, message, Time(2024, 5, 1, 0, 0, 2), false));
    // Closed before the files are read, so that the comparison does not depend on text still held
    // in a buffer.
    decoder.heaveLogger->CloseFiles();

    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder))
    {
        ++files;
        EXPECT_EQ(
            entry.path().filename().string().rfind("Seapath Binary 26 Delayed Heave - .. .. Vessel A B (", 0),
            0u)
            << entry.path();
    }
    // One text log and one binary log for the same heave.
    EXPECT_EQ(files, 2);
    const auto [text, binary] = ReadHeaveLogs(folder);
    // The binary log is a byte-for-byte copy of the message, sync bytes and checksum included.
    EXPECT_EQ(binary, message);
    // The first number is real minus true heave: -1.25 - (-1.30) = 0.05. The time is the delayed
    // heave's own, half a second past midnight, and not the arrival at 2 seconds.
    EXPECT_EQ(text, "DD-MM-YY, UTC, (REAL-TRUE), TRUE HEAVE, RMS, REAL HEAVE, RMS\r\n"
                    "01-05-24,00:00:00.500,0.0500,-1.3000,0.0000,-1.2500,0.0000\r\n");

    // Format 23 carries no delayed heave: its logger receives nothing.
    const fs::path other = hive.folder().path() / "heave23";
    fs::create_directories(other);
    // The options still ask for the true-heave log, so the empty folder comes from the format and
    // not from a setting. Not even a file with just the heading line may appear.
    options["Format"] = "23";
    options["Import folder"] = other.string();
    KongsbergParser format23(options, nullptr);
    ASSERT_TRUE(FeedPacket(format23, EncodeSeapathBinary({.format = 23}), Time(2024, 5, 1, 0, 0, 2), false));
    EXPECT_TRUE(fs::is_empty(other));
}
} // namespace
