#include "tools/replay/Replay.h"
#include "tools/controller/CaptureFile.h"
#include "tools/replay/Capture.h"

#include "decoders/tests/GsofEncoder.h"
#include "decoders/tests/NavigationEncoders.h"
#include "decoders/tests/SensorEncoders.h"
#include "decoders/tests/WasspEncoder.h"
#include "driverfw/tests/CountedTestDecoder.h"
#include "obs/interfaces/CountedDecoder.h"
#include "testsupport/Files.h"
#include "testsupport/Programs.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using Vek::tools::TimedDatagram;
using Bytes = std::vector<uint8_t>;

const std::string kData = VEK_TEST_DATA_DIR;
// 2024-05-17 10:00:00 UTC.
constexpr int64_t kStart = 1715940000;

std::vector<TimedDatagram> Timed(const std::vector<Bytes>& datagrams, int intervalMilliseconds)
{
    return Vek::tools::TimeDatagrams(datagrams, kStart, intervalMilliseconds);
}

// The test decoder of the framing tests, driven as a stream decoder.
class CountedReplay : public Vek::tools::ReplayDecoder
{
public:
    bool Feed(const TimedDatagram& datagram, bool useSensorTime,
              const std::function<void()>& handOver) override
    {
        decoder.AppendData(datagram.bytes.data(), static_cast<int>(datagram.bytes.size()));
        SYSTEMTIME time = datagram.time;
        if (datagram.bytes.size() == 1 && datagram.bytes[0] == 0xEE)
            throw std::runtime_error("test failure");
        if (decoder.Decode(&time, useSensorTime))
            handOver();
        return true;
    }
    void Reset() override { decoder.Reset(); }
    Vek::tools::DecoderInterfaces Interfaces() override
    {
        Vek::tools::DecoderInterfaces interfaces;
        interfaces.navigation = &decoder;
        return interfaces;
    }
    Vek::framing::test::CountedTestDecoder decoder;
};

// The same records behind the packetized protocol, asking the socket for 8 bytes at a time.
class PacketizedTestDecoder : public CountedDecoder
{
public:
    void SetPacket(const char* data, int length) override
    {
        decoder.AppendData(reinterpret_cast<const unsigned char*>(data), length);
    }
    int GetMaxPacketSize() override { return 8; }
    int GetBytesToRead() override { return decoder.GetBytesToRead(); }
    void Reset() override { decoder.Reset(); }
    bool Decode(const SYSTEMTIME& ppsTime, bool useSensorTime) override
    {
        SYSTEMTIME time = ppsTime;
        return decoder.Decode(&time, useSensorTime);
    }
    std::map<int, std::string> GetObservationNames() override { return {}; }
    INavObsDecoder* AsNavObsDecoder() override { return &decoder; }
    Vek::framing::test::CountedTestDecoder decoder;
};

TEST(ReplayCapture, DatagramsAreReceivedOneIntervalApart)
{
    const std::vector<TimedDatagram> datagrams = Timed({{1, 2, 3}, {}, {4}}, 1234);
    ASSERT_EQ(datagrams.size(), 3u);
    EXPECT_EQ(datagrams[0].bytes, (Bytes{1, 2, 3}));
    const SYSTEMTIME& t = datagrams[2].time;
    EXPECT_EQ((std::vector<int>{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds}),
              (std::vector<int>{2024, 5, 17, 10, 0, 2, 468}));
}

TEST(ReplayCapture, RawStreamIsCutIntoTimedChunks)
{
    std::istringstream in(std::string("abcdefg"));
    const std::vector<TimedDatagram> datagrams = Vek::tools::ReadRawStream(in, 3, 1715940000, 250);
    ASSERT_EQ(datagrams.size(), 3u);
    EXPECT_EQ(std::string(datagrams[2].bytes.begin(), datagrams[2].bytes.end()), "g");
    EXPECT_EQ(datagrams[2].time.wMilliseconds, 500);
    std::istringstream again("x");
    EXPECT_THROW(Vek::tools::ReadRawStream(again, 0, 0, 1), Vek::tools::CaptureError);
}

TEST(ReplayDecoders, KeywordsOfTheDriversTable)
{
    // In either case, as the driver's command line takes them.
    for (const char* keyword : {"F180", "GSOF", "IXSEA_NMEA", "SEAPATH_FMT11", "SPATIAL_ANPP",
                                "SUBSONUS_ANPP", "POSMV", "CEESCOPE", "ODOM_MK3", "f180", "Spatial_Anpp"})
        EXPECT_NE(Vek::tools::MakeReplayDecoder(keyword), nullptr) << keyword;
    for (const char* keyword : {"", "NOT_A_SENSOR"})
        EXPECT_EQ(Vek::tools::MakeReplayDecoder(keyword), nullptr) << keyword;
}

// Every message of a datagram with that datagram's time, a split message with the time of the datagram
// that completed it, garbage skipped, and an error that resets the decoder and loses its partial message.
TEST(ReplayGolden, CountedTestDecoder)
{
    const std::vector<Bytes> datagrams = {
        {0xAA, 0xBB, 5, 0, 1, 0xAA, 0xBB, 5, 0, 2, 0xAA, 0xBB, 6, 0, 3, 9},
        {0x11, 0x22, 0xAA, 0xBB, 5},
        {0},
        {0x04, 0xAA},
        {0xEE},
        {0xBB, 5, 0, 5},
        {0xAA, 0xBB, 5, 0, 6},
    };
    CountedReplay decoder;
    std::ostringstream out;
    EXPECT_EQ(Vek::tools::Replay(out, decoder, Timed(datagrams, 100), false), 3);
    EXPECT_TRUE(Vek::TestSupport::matches_golden(out.str(), kData + "/replay_counted.txt"));
}

// What the program prints for a capture of the datagrams, received 20 ms apart.
std::string ReplayProgram(const std::string& keyword, const std::vector<Bytes>& datagrams)
{
    Vek::TestSupport::TempFolder folder;
    const std::string capture = folder / "replay.capture";
    EXPECT_TRUE(Vek::tools::WriteCapture(capture, datagrams));
    return Vek::TestSupport::run_program(
        {VEK_REPLAY_PROGRAM, "--start", std::to_string(kStart), "--interval", "20", keyword, capture});
}

// The WASSP sonars' raw sonar messages are the water column: each is printed as raw data of its class
// and packet type, whichever of the two keywords reads the stream.
TEST(ReplayProgram, WasspRawSonarMessagesAreRawData)
{
    const Bytes raw = Vek::decoders::test::EncodeWasspMessage("RAWSONAR", Bytes(40, 0x5A));
    for (const char* keyword : {"WASSP", "WASSP_X230"})
    {
        SCOPED_TRACE(keyword);
        std::istringstream lines(ReplayProgram(keyword, {raw, Vek::decoders::test::Join({raw, raw})}));
        std::vector<std::string> rawLines;
        for (std::string line; std::getline(lines, line);)
            if (line.find(" raw 0 ") != std::string::npos)
                rawLines.push_back(line.substr(0, line.find(" bytes=")));
        ASSERT_EQ(rawLines.size(), 3u);
        for (const std::string& line : rawLines)
        {
            EXPECT_NE(line.find(" updated=1 "), std::string::npos) << line;
            EXPECT_NE(line.find(" class=3 manufacturer=6 "), std::string::npos) << line;
            EXPECT_NE(line.find(" packetType=10501"), std::string::npos) << line;
        }
    }
}

// A polled sensor's capture replays at the pace it was recorded: three cycles of four sensors' replies,
// a tenth of a second apart, each decoded.
TEST(ReplayProgram, PolledRepliesReplayAtTheCapturesPace)
{
    Bytes reply{0x41, 0x01, 0x2C, 0x00};
    const auto x = static_cast<uint8_t>(reply[0] ^ reply[1] ^ reply[2]);
    reply[3] = static_cast<uint8_t>((x & 0x0F) ^ (x >> 4));
    Vek::TestSupport::TempFolder folder;
    const std::string capture = folder / "tilttrac.capture";
    ASSERT_TRUE(Vek::tools::WriteCapture(capture, std::vector<Bytes>(12, reply)));
    std::istringstream lines(Vek::TestSupport::run_program(
        {VEK_REPLAY_PROGRAM, "--start", std::to_string(kStart), "--interval", "100", "--observation",
         "46:P1R2", "--observation", "92:3", "--observation", "93:4", "TILTTRAC", capture}));
    std::vector<int> decoded;
    for (std::string line; std::getline(lines, line);)
    {
        const int datagram = std::atoi(line.c_str());
        if (datagram > 0 && (decoded.empty() || decoded.back() != datagram))
            decoded.push_back(datagram);
    }
    EXPECT_EQ(decoded, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

// The driver's socket takes every datagram whole, whatever the largest packet or message of its type: a
// datagram longer than the packetized test decoder's 8-byte packets, or than GSOF's largest report packet,
// reaches the decoder, which reads or refuses it as its format says.
TEST(ReplayReceive, DatagramsLongerThanAMessageReachTheDecoder)
{
    struct Row
    {
        const char* label;
        std::unique_ptr<Vek::tools::ReplayDecoder> decoder;
        std::vector<Bytes> datagrams;
        int decoded;
        std::string output;
    };
    Row rows[] = {
        {"packetized",
         std::make_unique<Vek::tools::CountedDecoderReplay>(std::make_unique<PacketizedTestDecoder>()),
         {{0xAA, 0xBB, 5, 0, 1, 0xAA, 0xBB, 5, 0, 2}},
         1,
         "1 navigation 0 name=\"TEST\" updated=1 time=2024-05-17T10:00:00.000 value=1 stdDev=0.5 "
         "gridConvergence=0\n"
         "1 navigation 1 name=\"TEST\" updated=1 time=2024-05-17T10:00:00.000 value=2 stdDev=0.5 "
         "gridConvergence=0\n"},
        {"GSOF", Vek::tools::MakeReplayDecoder("GSOF"), {Bytes(2049, 0x02), Bytes(2048, 0x02)}, 0, ""},
    };
    for (Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        ASSERT_NE(row.decoder, nullptr);
        std::ostringstream out;
        EXPECT_EQ(Vek::tools::Replay(out, *row.decoder, Timed(row.datagrams, 100), false), row.decoded);
        EXPECT_EQ(out.str(), row.output);
    }
}

// A frame split over two datagrams 100 ms apart has the time of the one that held its start byte, the
// next one, whole in the third datagram, the third's.
TEST(ReplayProgram, AFrameSplitOverDatagramsHasTheTimeOfItsStart)
{
    const Bytes frame = Vek::decoders::test::EncodeSeanav(1, Vek::decoders::test::SeanavPayload({}));
    ASSERT_EQ(frame.size(), 56u);
    Vek::TestSupport::TempFolder folder;
    const std::string capture = folder / "seanav.capture";
    ASSERT_TRUE(Vek::tools::WriteCapture(
        capture, {Bytes(frame.begin(), frame.begin() + 10), Bytes(frame.begin() + 10, frame.end()), frame}));
    const std::string printed =
        Vek::TestSupport::run_program({VEK_REPLAY_PROGRAM, "--updated-only", "--start", "1000", "--interval",
                                       "100", "KEARFOTT_SEANAV", capture});
    // Each observation line of the frames: its datagram's number, then its time.
    std::istringstream lines(printed);
    int observations = 0;
    for (std::string line; std::getline(lines, line);)
    {
        ++observations;
        const std::string time =
            line.substr(0, 2) == "2 " ? "time=1970-01-01T00:16:40.000 " : "time=1970-01-01T00:16:40.200 ";
        EXPECT_TRUE(line.substr(0, 2) == "2 " || line.substr(0, 2) == "3 ") << line;
        EXPECT_NE(line.find(time), std::string::npos) << line;
    }
    EXPECT_GE(observations, 2) << printed;
}

// "$PHOCT" through the program itself: two sentences in one datagram, one split across two, one whose
// checksum fails, which the driver does not write, and one after it.
TEST(ReplayGolden, PhoctThroughTheProgram)
{
    using namespace Vek::decoders::test;
    PhoctSentence first;
    PhoctSentence second;
    second.heading = "200.5";
    second.roll = "-3.5";
    PhoctSentence third;
    third.time = "123457.000";
    third.pitch = "-1.75";
    PhoctSentence last;
    last.heave = "-0.5";
    const std::string a = EncodePhoct(first), b = EncodePhoct(second), c = EncodePhoct(third);
    std::string badChecksum = EncodePhoct(last);
    badChecksum[badChecksum.size() - 3] = badChecksum[badChecksum.size() - 3] == '0' ? '1' : '0';
    const auto bytes = [](const std::string& text) { return Bytes(text.begin(), text.end()); };
    const std::vector<Bytes> datagrams = {bytes(a + b), bytes(c.substr(0, 30)),
                                          bytes(c.substr(30) + badChecksum), bytes(EncodePhoct(last))};
    EXPECT_TRUE(Vek::TestSupport::matches_golden(ReplayProgram("IXSEA_NMEA", datagrams),
                                                 kData + "/replay_phoct.txt"));
}

// The F180 decoder through the program itself: two messages in one datagram, each printed in turn, one
// split across two, and one that the decoder refuses for its navigation status.
TEST(ReplayGolden, F180ThroughTheProgram)
{
    using namespace Vek::decoders::test;
    F180Message first;
    F180Message second;
    second.heading = 2000000;
    second.roll = -45000;
    F180Message third;
    third.heave = 500;
    F180Message refused;
    refused.navStatus = 0;
    const Bytes a = EncodeF180(first), b = EncodeF180(second), c = EncodeF180(third);
    const std::vector<Bytes> datagrams = {Join({a, b}), Bytes(c.begin(), c.begin() + 40),
                                          Bytes(c.begin() + 40, c.end()), EncodeF180(refused)};
    EXPECT_TRUE(
        Vek::TestSupport::matches_golden(ReplayProgram("F180", datagrams), kData + "/replay_f180.txt"));
}

// Spatial ANPP through the program: two states, each with the sensor packet that reports its motion, in
// one datagram and printed packet by packet; a third state split across two datagrams.
TEST(ReplayGolden, SpatialAnppThroughTheProgram)
{
    using namespace Vek::decoders::test;
    const auto state = [](int64_t seconds, double latitude, float roll)
    {
        AnppData d(100);
        d.U16(2, 0x57).U32(4, static_cast<uint32_t>(seconds)).F64(12, latitude).F64(20, -0.5).F64(28, 12.5);
        d.F32(64, roll).F32(68, -0.1f).F32(72, -0.5f);
        return EncodeAnpp(20, d.bytes);
    };
    AnppData sensorData(48);
    sensorData.F32(36, 40.0f).F32(40, 101.3f);
    const Bytes sensors = EncodeAnpp(28, sensorData.bytes);
    const Bytes third = state(kStart + 2, 0.92, 0.3f);
    const std::vector<Bytes> datagrams = {
        Join({state(kStart, 0.9, 0.1f), sensors, state(kStart + 1, 0.91, 0.2f), sensors}),
        Bytes(third.begin(), third.begin() + 40), Join({Bytes(third.begin() + 40, third.end()), sensors})};
    EXPECT_TRUE(Vek::TestSupport::matches_golden(ReplayProgram("SPATIAL_ANPP", datagrams),
                                                 kData + "/replay_spatial_anpp.txt"));
}

// Every refusal is a message and an exit code: 1 for what cannot be read, 2 for a wrong command line.
TEST(ReplayProgram, RefusesUnknownKeywordsAndBrokenCaptures)
{
    Vek::TestSupport::TempFolder folder;
    const std::string broken = folder.Write("broken.capture", std::string("\x05\x00\x00", 3));
    const std::string here = folder.path().string();
    const struct
    {
        std::vector<std::string> arguments;
        int exitCode;
    } rows[] = {
        {{VEK_REPLAY_PROGRAM, "NOT_A_SENSOR", broken}, 1},
        {{VEK_REPLAY_PROGRAM, "F180", broken}, 1},
        {{VEK_REPLAY_PROGRAM, "F180", folder / "missing.capture"}, 1},
        {{VEK_REPLAY_PROGRAM, "F180", here}, 1},
        {{VEK_REPLAY_PROGRAM, "--stream", "10", "F180", here}, 1},
        {{VEK_REPLAY_PROGRAM, "--stream", "x", "F180", broken}, 2},
        {{VEK_REPLAY_PROGRAM, "--stream", "0", "F180", broken}, 2},
        {{VEK_REPLAY_PROGRAM, "--stream", "65508", "F180", broken}, 2},
        {{VEK_REPLAY_PROGRAM, "--stream", "4294967297", "F180", broken}, 2},
        {{VEK_REPLAY_PROGRAM, "F180"}, 2},
    };
    for (const auto& row : rows)
    {
        std::string output;
        EXPECT_EQ(Vek::TestSupport::run_program_status(row.arguments, output), row.exitCode)
            << row.arguments[1] << " " << row.arguments.back();
    }
}

// The driver limits a GSOF position to its registry's default rate, 10 Hz, and so does the replay: of
// twenty reports 20 ms apart, one in five updates the position.
TEST(ReplayProgram, PositionsFollowTheDriversDefaultRate)
{
    using namespace Vek::decoders::test;
    std::vector<Bytes> datagrams;
    for (uint32_t i = 0; i < 20; ++i)
    {
        const GsofBytes records =
            Join({GsofPositionTime(2300, 1000000 + 20 * i), GsofLatLonHeight(2, 0.9, 0.1, 12.5)});
        datagrams.push_back(GsofPacket(records, static_cast<uint8_t>(i), 0, 0));
    }
    for (const char* keyword : {"GSOF", "gsof"})
    {
        std::istringstream lines(ReplayProgram(keyword, datagrams));
        int updated = 0;
        for (std::string line; std::getline(lines, line);)
            updated += line.find(" position 4 ") != std::string::npos &&
                       line.find(" updated=1 ") != std::string::npos;
        EXPECT_EQ(updated, 4) << keyword;
    }
}

// What a decoder refused of a text field or a record that a person would otherwise never learn of is said in
// the program's summary, and its value is nowhere in what it printed.
TEST(ReplayProgram, RefusedFieldsAndRecordsAreCountedInTheSummary)
{
    using namespace Vek::decoders::test;
    const auto bytes = [](const std::string& text) { return Bytes(text.begin(), text.end()); };
    PhoctSentence corrupt;
    corrupt.heading = "1e300";
    corrupt.roll = "0x1p1000";
    GsofBytes cutIns = GsofIns(49, {});
    cutIns.resize(60);
    const struct
    {
        const char* keyword;
        std::vector<Bytes> datagrams;
        std::string said;
        std::string notPrinted;
    } rows[] = {
        {"IXSEA_NMEA",
         {bytes(EncodePhoct(corrupt)), bytes(EncodePhoct({}))},
         "vek_replay: 2 PHOCT values not read: their field holds no decimal number\n",
         "e+300"},
        {"SEABAT_SYNC",
         {EncodeSeabatSync("1e300"), EncodeSeabatSync("0.1234")},
         "0 bytes of garbage, 1 not read\n",
         "e+301"},
        {"GSOF",
         {GsofPacket(Join({GsofPositionTime(2300, 1000), cutIns}), 1, 0, 0)},
         "vek_replay: 1 GSOF records not read: cut by the end of their report before the fields of their "
         "kind\n",
         "position 0 name=\"REFERENCE\" updated=1"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.keyword);
        Vek::TestSupport::TempFolder folder;
        const std::string capture = folder / "replay.capture";
        ASSERT_TRUE(Vek::tools::WriteCapture(capture, row.datagrams));
        const Vek::TestSupport::ProgramRun run =
            Vek::TestSupport::run_program_streams({VEK_REPLAY_PROGRAM, "--start", std::to_string(kStart),
                                                   "--interval", "20", row.keyword, capture});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.err.find(row.said), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find(row.notPrinted), std::string::npos) << run.out;
    }
}
} // namespace
