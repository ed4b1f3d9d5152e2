// Datagrams of the shapes a network may bring, through the real controller and driver on loopback: empty
// ones, several pings in one, a length no ping can have. Every datagram is counted as received, every
// message is a record in each ring it fills, at the time of the datagram that brought its first byte.
#include "testsupport/LoopbackPort.h"
#include "tools/tests/LoopbackDriver.h"

#include "decoders/PingDSPDecoder.h"
#include "decoders/tests/DecoderSamples.h"
#include "decoders/tests/DtmEncoder.h"
#include "decoders/tests/EchoSounderEncoder.h"
#include "decoders/tests/PingDspEncoder.h"
#include "decoders/tests/SeapathBinaryEncoder.h"
#include "decoders/tests/SensorEncoders.h"
#include "decoders/tests/WasspEncoder.h"
#include "obs/ringbuffers/CNavRingBuffer.h"
#include "testsupport/ArrivalStamps.h"
#include "testsupport/Environment.h"
#include "testsupport/Programs.h"
#include "testsupport/TempHive.h"
#include "tools/controller/CaptureFile.h"
#include "tools/tests/sweep/MessageSeries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace DatagramShapes
{
using namespace Vek::tools;
using namespace Vek::tools::test;
using Vek::decoders::test::Bytes;
using Vek::decoders::test::Join;
using Vek::TestSupport::ProgramRun;
using Vek::TestSupport::run_program_streams;

const std::string kFixtures = VEK_DECODER_FIXTURES;

class DatagramShapesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(Vek::TestSupport::keep_arrival_stamps_on()); }

    std::string LogFolder() const { return (hive.folder().path() / "VEK" / "Logs").string(); }

    // The keyword's sample message, count times.
    static std::vector<Datagram> SampleMessages(const std::string& keyword, size_t count)
    {
        const auto samples = Vek::decoders::test::DecoderSamples();
        const auto sample =
            std::find_if(samples.begin(), samples.end(), [&](const auto& s) { return s.keyword == keyword; });
        EXPECT_NE(sample, samples.end());
        return std::vector<Datagram>(sample == samples.end() ? 0 : count, sample->message);
    }

    Vek::TestSupport::TempHive hive;
    Vek::TestSupport::ScopedEnvironment localData{"LOCALAPPDATA", hive.folder().path().string()};
};

// Any host may send an empty datagram: it is received and counted as empty, and the 50 messages queued
// behind it, sent as fast as the sender can, all arrive.
TEST_F(DatagramShapesTest, AnEmptyDatagramIsCountedAndLosesNothingQueuedBehindIt)
{
    const std::vector<Datagram> messages = SampleMessages("F180", 50);
    const std::string capture = hive.folder().Write("f180.cap", "");
    ASSERT_TRUE(WriteCapture(capture, messages));
    std::vector<Datagram> datagrams{Datagram{}};
    datagrams.insert(datagrams.end(), messages.begin(), messages.end());

    const LoopbackRun run =
        RunOnLoopback("F180", DescribeCapture("F180", capture), datagrams, 0.0, messages.size(), LogFolder());
    ASSERT_TRUE(run.counts.has_value());
    EXPECT_EQ(run.counts->datagrams, datagrams.size());
    EXPECT_EQ(run.counts->empty, 1u);
    EXPECT_EQ(run.counts->discarded, 0u);
    EXPECT_EQ(run.counts->messages, messages.size());
    ASSERT_FALSE(run.rings.empty());
    for (const RingTimes& ring : run.rings)
        EXPECT_EQ(ring.times.size(), messages.size()) << "ring of type " << ring.type;
    EXPECT_EQ(run.log.find("made anew"), std::string::npos) << run.log;
}

// A ring that the messages never fill is among the run's rings all the same, empty: a test that expects its
// records sees it stay empty, where a run that kept only the rings that filled would pass on the others.
TEST_F(DatagramShapesTest, ARingThatStaysEmptyIsAmongTheRunsRings)
{
    const std::vector<Datagram> messages = SampleMessages("ANSCHUTZ_STANDARD20", 5);
    const std::string capture = hive.folder().Write("gyro.cap", "");
    ASSERT_TRUE(WriteCapture(capture, messages));
    // The gyro's heading, and the slots of a motion sensor that no message of it fills.
    const std::string description = DescribeCapture("ANSCHUTZ_STANDARD20", capture) +
                                    "observation 102 46 \"\"\nobservation 103 47 \"\"\n";
    const LoopbackRun run =
        RunOnLoopback("ANSCHUTZ_STANDARD20", description, messages, 0.0, messages.size(), LogFolder());
    ASSERT_EQ(run.rings.size(), 2u);
    for (const RingTimes& ring : run.rings)
        EXPECT_EQ(ring.times.size(), ring.type == CNavRingBuffer::kRingBlockType ? messages.size() : 0u)
            << "ring of type " << ring.type;
}

// Empty datagrams between messages, each read alone as they come paced: the controller's replayed count,
// the driver's received count and vek_replay's summary agree, and each says how many were empty.
TEST_F(DatagramShapesTest, EmptyDatagramsReadOneAtATimeAreCountedAlikeByEveryProgram)
{
    const std::vector<Datagram> messages = SampleMessages("F180", 3);
    std::vector<Datagram> datagrams;
    for (const Datagram& message : messages)
        datagrams.insert(datagrams.end(), {Datagram{}, message});
    const std::string capture = hive.folder().Write("shapes.cap", "");
    ASSERT_TRUE(WriteCapture(capture, datagrams));
    const std::string description =
        hive.folder().Write("f180.txt", WithOutputAndPort(DescribeCapture("F180", capture),
                                                          "S" + std::to_string(::getpid() % 100000),
                                                          Vek::TestSupport::free_loopback_port()));

    const ProgramRun replay = run_program_streams({VEK_REPLAY_PROGRAM, "F180", capture});
    EXPECT_EQ(replay.status, 0) << replay.err;
    EXPECT_NE(replay.err.find("vek_replay: 6 datagrams, 3 empty, 0 dropped, 3 messages,"), std::string::npos)
        << replay.err;

    const ProgramRun controlled =
        run_program_streams({VEK_CONTROLLER_PROGRAM, description, "--replay", capture, "--rate", "50", "--",
                             VEK_DRIVER_PROGRAM, "F180"});
    EXPECT_EQ(controlled.status, 0) << controlled.err;
    EXPECT_NE(controlled.out.find("replayed 6 datagrams"), std::string::npos) << controlled.out;
    EXPECT_NE(controlled.out.find("the driver received 6 datagrams and decoded 3 messages"),
              std::string::npos)
        << controlled.out;
    EXPECT_NE(controlled.out.find("of those, 3 datagrams were empty\n"), std::string::npos) << controlled.out;
}
// What vek_replay's summary says of a capture: its datagrams, messages and refusals, and the exit code.
ProgramRun ReplayCapture(const std::string& path, const std::string& keyword,
                         const std::vector<Datagram>& datagrams)
{
    EXPECT_TRUE(WriteCapture(path, datagrams));
    return run_program_streams({VEK_REPLAY_PROGRAM, keyword, path});
}

// Bytes that begin no message of any format here.
Bytes Garbage(size_t count)
{
    Bytes bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(i % 7 + 0x30);
    return bytes;
}

// Every byte that reaches a decoder is in one count: of a format that takes one message a datagram, a second
// message is garbage behind the first; a packet whose checksum fails, one cut short, bytes before a ping
// and a message of a type not read are each counted under their cause, in the summary the driver's counts
// equal.
TEST_F(DatagramShapesTest, EveryRefusalIsCountedUnderItsCause)
{
    using namespace Vek::decoders::test;
    const Bytes echo = EncodeEchoSounderPing({});
    const Bytes seapath = EncodeSeapathBinary({.format = 26});
    const Bytes dtm = EncodeDtmPing({});
    const Bytes ping = EncodePingDsp({});
    WasspFPing other;
    other.type = 5;
    struct Row
    {
        const char* what;
        const char* keyword;
        std::vector<Datagram> datagrams;
        int messages;
        std::string refused;
    };
    const Row rows[] = {
        {"two soundings in one datagram",
         "CEESCOPE",
         {Join({echo, echo})},
         1,
         "0 checksum failures, 0 cut, 0 bad lengths, " + std::to_string(echo.size()) +
             " bytes of garbage, 0 not read"},
        {"a packet whose checksum fails",
         "SEAPATH_BIN26",
         {EncodeSeapathBinary({.format = 26}, true), seapath},
         1,
         "1 checksum failures, 0 cut, 0 bad lengths, 0 bytes of garbage, 0 not read"},
        {"two messages in one packet",
         "SEAPATH_BIN26",
         {Join({seapath, seapath})},
         1,
         "0 checksum failures, 0 cut, 0 bad lengths, " + std::to_string(seapath.size()) +
             " bytes of garbage, 0 not read"},
        {"a packet cut short",
         "VALDO_DTM_BINARY",
         {Bytes(dtm.begin(), dtm.begin() + 40), dtm},
         1,
         "0 checksum failures, 1 cut, 0 bad lengths, 0 bytes of garbage, 0 not read"},
        {"a packet of another kind",
         "VALDO_DTM_BINARY",
         {Garbage(100), dtm},
         1,
         "0 checksum failures, 0 cut, 0 bad lengths, 100 bytes of garbage, 0 not read"},
        {"garbage before a ping",
         "PINGDSP",
         {Garbage(300), ping},
         1,
         "0 checksum failures, 0 cut, 0 bad lengths, 300 bytes of garbage, 0 not read"},
        // The pings of the last burst come out when the capture ends.
        {"a message of type 5",
         "WASSP_F",
         {EncodeWasspF(other), EncodeWasspF({}), EncodeWasspF({})},
         2,
         "0 checksum failures, 0 cut, 0 bad lengths, 0 bytes of garbage, 1 not read"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        const ProgramRun run =
            ReplayCapture((hive.folder().path() / "refused.cap").string(), row.keyword, row.datagrams);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.err.find(std::to_string(row.messages) + " messages, 0 resets, " + row.refused + "\n"),
                  std::string::npos)
            << run.err;
    }
}

// WASSP_F pings a tenth of a second apart, each a burst of its own that is handed over when the next one
// comes: the last is handed over when the stream ends, by vek_replay at the end of the capture and by the
// driver at EXIT, with the time its burst is re-timed to, and neither says a ping was held back.
TEST_F(DatagramShapesTest, TheLastBurstOfWasspFPingsIsPublishedWhenTheStreamEnds)
{
    using namespace Vek::decoders::test;
    constexpr size_t kPings = 9;
    std::vector<Datagram> datagrams;
    for (size_t k = 0; k < kPings; ++k)
    {
        WasspFPing ping;
        ping.gyro = static_cast<float>(10 * k);
        datagrams.push_back(EncodeWasspF(ping));
    }
    const std::string capture = hive.folder().Write("wassp.cap", "");
    ASSERT_TRUE(WriteCapture(capture, datagrams));
    const ProgramRun replay = run_program_streams({VEK_REPLAY_PROGRAM, "WASSP_F", capture});
    EXPECT_EQ(replay.status, 0) << replay.err;
    EXPECT_NE(replay.err.find(" " + std::to_string(kPings) + " messages,"), std::string::npos) << replay.err;
    EXPECT_EQ(replay.err.find("held back"), std::string::npos) << replay.err;
    // The last ping, printed under the last datagram, with the time the last datagram arrived.
    EXPECT_NE(
        replay.out.find("\n9 navigation 0 name=\"GYRO\" updated=1 time=1970-01-01T00:00:00.800 value=80 "),
        std::string::npos)
        << replay.out;

    const LoopbackRun driven = RunOnLoopback("WASSP_F", DescribeCapture("WASSP_F", capture), datagrams, 10.0,
                                             kPings - 1, LogFolder());
    ASSERT_TRUE(driven.counts.has_value());
    EXPECT_EQ(driven.counts->messages, kPings);
    for (const std::string& note : driven.counts->notes)
        EXPECT_EQ(note.find("held back"), std::string::npos) << note;
    // A burst of one ping is re-timed to its own arrival: every record, the last one too, has its datagram's.
    ASSERT_FALSE(driven.rings.empty());
    for (const RingTimes& ring : driven.rings)
    {
        ASSERT_EQ(ring.times.size(), kPings) << "ring of type " << ring.type;
        for (size_t k = 0; k < kPings; ++k)
            EXPECT_EQ(DatagramAt(driven.sent, ring.times[k]), std::optional<size_t>(k))
                << "ring of type " << ring.type << ", ping " << k + 1;
    }
}

// A rotation tag that names no sensor address is refused with a word in vek_replay's summary and in the
// driver's counts, not taken as a rotation that never reads.
TEST_F(DatagramShapesTest, AMalformedRotationTagIsNamedByReplayAndDriver)
{
    const std::string capture = kFixtures + "/TILTTRAC/capture.cap";
    const ProgramRun run = run_program_streams(
        {VEK_REPLAY_PROGRAM, "--observation", "46:P1R2", "--observation", "92:1G", "TILTTRAC", capture});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string said = "rotation tag \"1G\" is no sensor address";
    EXPECT_NE(run.err.find(said), std::string::npos) << run.err;
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{VEK_REPLAY_PROGRAM, "--describe", "--observation", "92:1G", "TILTTRAC"},
          std::vector<std::string>{VEK_REPLAY_PROGRAM, "--describe", "--observation", "92:1G", "TILTTRAC",
                                   capture}})
    {
        const ProgramRun described = run_program_streams(arguments);
        EXPECT_EQ(described.status, 0) << described.err;
        EXPECT_NE(described.err.find("vek_replay: " + said), std::string::npos) << described.err;
    }
    const std::string description =
        "# a TiltTrac with a tag of no address\noutput T\nsystem.id 1\nsystem.name TILT\nsystem.port "
        "0\nobservation 101 46 P1R2\nobservation 102 92 1G\n";
    const LoopbackRun driven = RunOnLoopback("TILTTRAC", description, {}, 0.0, 0, LogFolder());
    ASSERT_TRUE(driven.counts.has_value());
    const auto& notes = driven.counts->notes;
    EXPECT_TRUE(std::any_of(notes.begin(), notes.end(),
                            [&](const std::string& note) { return note.find(said) != std::string::npos; }));
}

// A length field of exactly 4 MiB is one the ping buffer cannot hold: refused as a bad length, and the pings
// behind it decode, through vek_replay and through the driver, which count alike.
TEST_F(DatagramShapesTest, APingLengthOfFourMebibytesIsRefusedAndThePingsBehindItDecode)
{
    Bytes huge(PingDSPDecoder::kSignature, PingDSPDecoder::kSignature + PingDSPDecoder::kSignatureSize);
    const uint32_t length = PingDSPDecoder::kPingBufferSize;
    for (int shift = 0; shift < 32; shift += 8)
        huge.push_back(static_cast<uint8_t>(length >> shift));
    huge.resize(huge.size() + 100, 0);
    std::vector<Datagram> datagrams{huge};
    for (uint32_t number = 1; number <= 4; ++number)
    {
        Vek::decoders::test::PingDspPing ping;
        ping.pingNumber = number;
        datagrams.push_back(Vek::decoders::test::EncodePingDsp(ping));
    }
    const std::string capture = (hive.folder().path() / "huge.cap").string();
    const ProgramRun run = ReplayCapture(capture, "PINGDSP", datagrams);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find(
                  " 4 messages, 0 resets, 0 checksum failures, 0 cut, 1 bad lengths, 119 bytes of garbage, "
                  "0 not read\n"),
              std::string::npos)
        << run.err;

    const LoopbackRun driven =
        RunOnLoopback("PINGDSP", DescribeCapture("PINGDSP", capture), datagrams, 0.0, 4, LogFolder());
    ASSERT_TRUE(driven.counts.has_value());
    EXPECT_EQ(driven.counts->messages, 4u);
    ASSERT_TRUE(driven.counts->rejections.has_value());
    EXPECT_EQ(driven.counts->rejections->badLength, 1u);
    EXPECT_EQ(driven.counts->heldBytes, 0u);
}

// Three pings a datagram, sent at 2,000 datagrams a second and unpaced: every ping's navigation and motion
// records are in their rings, each at the time of the datagram that brought it.
TEST_F(DatagramShapesTest, EveryPingOfADatagramIsARecordAtItsDatagramsTime)
{
    constexpr size_t kDatagrams = 60;
    constexpr size_t kPingsEach = 3;
    std::vector<Datagram> datagrams;
    uint32_t number = 0;
    for (size_t k = 0; k < kDatagrams; ++k)
    {
        Datagram datagram;
        for (size_t p = 0; p < kPingsEach; ++p)
        {
            Vek::decoders::test::PingDspPing ping;
            ping.pingNumber = ++number;
            const Bytes encoded = Vek::decoders::test::EncodePingDsp(ping);
            datagram.insert(datagram.end(), encoded.begin(), encoded.end());
        }
        datagrams.push_back(std::move(datagram));
    }
    const std::string capture = hive.folder().Write("pings.cap", "");
    ASSERT_TRUE(WriteCapture(capture, datagrams));
    const std::string description = DescribeCapture("PINGDSP", capture);
    for (const double rate : {2000.0, 0.0})
    {
        SCOPED_TRACE(rate > 0 ? "2,000 datagrams a second" : "unpaced");
        const LoopbackRun run =
            RunOnLoopback("PINGDSP", description, datagrams, rate, kDatagrams * kPingsEach, LogFolder());
        ASSERT_TRUE(run.counts.has_value());
        EXPECT_EQ(run.counts->messages, kDatagrams * kPingsEach);
        // The rings of its navigation value and of its two motion sensors, every one filled.
        ASSERT_EQ(run.rings.size(), 3u);
        for (const RingTimes& ring : run.rings)
        {
            SCOPED_TRACE("ring of type " + std::to_string(ring.type));
            ASSERT_EQ(ring.times.size(), kDatagrams * kPingsEach);
            for (size_t i = 0; i < ring.times.size(); ++i)
            {
                const size_t k = i / kPingsEach;
                EXPECT_EQ(DatagramAt({run.sent[k]}, ring.times[i]), std::optional<size_t>(0))
                    << "record " << i << " of datagram " << k << " sent at "
                    << run.sent[k].before.GetSeconds() << " s of the day, stamped "
                    << ring.times[i].GetSeconds();
            }
        }
    }
}
// Messages sent in 3 to 7 pieces, each piece a datagram, unpaced and at 2,000 datagrams a second, some after
// a datagram that starts a message and never ends it (the first bytes of one, or a start byte whose length
// claims more than follows): each message's records carry the time of the datagram that held its first
// byte, not that of the start the framing searched on from, in every run. A fault that shows in a few runs
// of many is looked for over several runs with fresh cuts.
TEST_F(DatagramShapesTest, AMessageInPiecesIsTimedByThePieceHoldingItsFirstByte)
{
    const Bytes message = SampleMessages("KEARFOTT_SEANAV", 1).at(0);
    const std::string capture = hive.folder().Write("seanav.cap", "");
    ASSERT_TRUE(WriteCapture(capture, {message}));
    const std::string description = DescribeCapture("KEARFOTT_SEANAV", capture);
    constexpr size_t kMessages = 40;
    constexpr unsigned kRuns = 4;
    for (unsigned run = 1; run <= kRuns; ++run)
    {
        SCOPED_TRACE("run " + std::to_string(run));
        std::mt19937 random(run);
        std::vector<Datagram> datagrams;
        std::vector<size_t> firstPiece;
        for (size_t m = 0; m < kMessages; ++m)
        {
            std::vector<size_t> cuts(message.size() - 1);
            for (size_t i = 0; i < cuts.size(); ++i)
                cuts[i] = i + 1;
            std::shuffle(cuts.begin(), cuts.end(), random);
            cuts.resize(2 + random() % 5);
            std::sort(cuts.begin(), cuts.end());
            cuts.push_back(message.size());
            const unsigned before = random() % 3;
            if (before == 1)
                datagrams.emplace_back(message.begin(),
                                       message.begin() + static_cast<std::ptrdiff_t>(1 + random() % 55));
            if (before == 2)
                datagrams.push_back({0xAA, 0x01, 0xFF});
            firstPiece.push_back(datagrams.size());
            size_t from = 0;
            for (const size_t cut : cuts)
            {
                datagrams.emplace_back(message.begin() + static_cast<std::ptrdiff_t>(from),
                                       message.begin() + static_cast<std::ptrdiff_t>(cut));
                from = cut;
            }
        }
        const LoopbackRun driven = RunOnLoopback("KEARFOTT_SEANAV", description, datagrams,
                                                 run % 2 == 0 ? 2000.0 : 0.0, kMessages, LogFolder());
        ASSERT_FALSE(driven.rings.empty());
        ASSERT_TRUE(driven.counts);
        EXPECT_EQ(driven.counts->messages, kMessages);
        for (const RingTimes& ring : driven.rings)
        {
            SCOPED_TRACE("ring of type " + std::to_string(ring.type));
            ASSERT_EQ(ring.times.size(), kMessages);
            for (size_t i = 0; i < kMessages; ++i)
            {
                const size_t k = firstPiece[i];
                EXPECT_EQ(DatagramAt({driven.sent[k]}, ring.times[i]), std::optional<size_t>(0))
                    << "message " << i << " begins in datagram " << k << ", sent at "
                    << driven.sent[k].before.GetSeconds() << " s of the day; stamped "
                    << ring.times[i].GetSeconds() << ", in datagram "
                    << DatagramAt(driven.sent, ring.times[i]).value_or(SIZE_MAX);
            }
        }
    }
}

// A message with one bit flipped among the bytes its format's check covers is refused by the driver and
// counted as a checksum failure, and each message around it is a record: the corrupt value reaches no ring.
TEST_F(DatagramShapesTest, AMessageWithAFlippedBitIsRefusedAndCountedByTheDriver)
{
    const struct
    {
        const char* keyword;
        size_t byte;
        uint8_t bit;
    } rows[] = {
        // The vessel's latitude of 52.5 degrees made 52.625.
        {"POSMV", 39, 0x10},
        // The heading of 180.04 degrees made 270.07.
        {"ANSCHUTZ_STANDARD20", 1, 0x10},
        // The transponder's latitude.
        {"IXSEA_USBL_INS1", 5, 0x01},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.keyword);
        std::vector<Datagram> datagrams = SampleMessages(row.keyword, 5);
        datagrams[2][row.byte] ^= row.bit;
        const size_t good = datagrams.size() - 1;
        const std::string capture = hive.folder().Write(std::string(row.keyword) + ".cap", "");
        ASSERT_TRUE(WriteCapture(capture, datagrams));
        const LoopbackRun run = RunOnLoopback(row.keyword, DescribeCapture(row.keyword, capture), datagrams,
                                              0.0, good, LogFolder());
        ASSERT_TRUE(run.counts.has_value());
        EXPECT_EQ(run.counts->messages, good);
        ASSERT_TRUE(run.counts->rejections.has_value());
        EXPECT_EQ(run.counts->rejections->checksum, 1u);
        ASSERT_FALSE(run.rings.empty());
        for (const RingTimes& ring : run.rings)
            EXPECT_EQ(ring.times.size(), good) << "ring of type " << ring.type;
    }
}

// A false start whose header passes its one-byte check, with an id the decoder does not read and a length of
// up to 64 KB, and a message cut by its last byte, whose trailer ends in the byte the next one starts with:
// every message behind them is a record of its own values at the time of its own datagram.
TEST_F(DatagramShapesTest, TheMessagesBehindAFalseHeaderOrAOneByteCutAreEachTimedByTheirDatagram)
{
    constexpr uint32_t kMessages = 40;
    struct Row
    {
        const char* label;
        const char* keyword;
        // The bytes before the first message: in its datagram, or in a datagram of their own.
        std::function<Bytes(const Bytes& first)> before;
        bool ownDatagram;
    };
    const Row rows[] = {
        {"a message's first 3 and 8 bytes", "LEICA_IPAS20",
         [](const Bytes& m) {
             return Join({Bytes(m.begin(), m.begin() + 3), Bytes(m.begin(), m.begin() + 8)});
         },
         false},
        {"the header of an unread id announcing 65,535 bytes", "LEICA_IPAS20",
         [](const Bytes&) { return Vek::tools::sweep::UnreadStartOf("LEICA_IPAS20"); }, false},
        {"a message cut by its last byte", "MS1000",
         [](const Bytes& m) { return Bytes(m.begin(), m.end() - 1); }, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        const Vek::tools::sweep::MessageSeries series = Vek::tools::sweep::SeriesOf(row.keyword);
        const std::string capture = hive.folder().Write(std::string(row.keyword) + ".cap", "");
        ASSERT_TRUE(WriteCapture(capture, {series(0)}));
        const std::string description = DescribeCapture(row.keyword, capture);
        // The cut one is of other values than every message sent whole.
        const Bytes before = row.before(series(kMessages));
        std::vector<Datagram> datagrams;
        if (row.ownDatagram)
            datagrams.push_back(before);
        std::vector<size_t> datagramOf;
        for (uint32_t n = 0; n < kMessages; ++n)
        {
            datagramOf.push_back(datagrams.size());
            datagrams.push_back(n == 0 && !row.ownDatagram ? Join({before, series(n)}) : series(n));
        }
        const LoopbackRun run =
            RunOnLoopback(row.keyword, description, datagrams, 250.0, kMessages, LogFolder());
        ASSERT_TRUE(run.counts.has_value());
        EXPECT_EQ(run.counts->messages, kMessages);
        ASSERT_TRUE(run.counts->rejections.has_value());
        EXPECT_EQ(run.counts->rejections->cut, 1u);
        EXPECT_EQ(run.counts->heldBytes, 0u);
        size_t filled = 0;
        for (const RingTimes& ring : run.rings)
        {
            SCOPED_TRACE("ring of type " + std::to_string(ring.type));
            if (ring.times.empty())
                continue;
            ++filled;
            ASSERT_EQ(ring.times.size(), kMessages);
            for (size_t i = 0; i < kMessages; ++i)
            {
                const size_t k = datagramOf[i];
                EXPECT_EQ(DatagramAt({run.sent[k]}, ring.times[i]), std::optional<size_t>(0))
                    << "message " << i << " begins datagram " << k << ", sent at "
                    << run.sent[k].before.GetSeconds() << " s of the day; stamped "
                    << ring.times[i].GetSeconds() << ", in datagram "
                    << DatagramAt(run.sent, ring.times[i]).value_or(SIZE_MAX);
            }
        }
        EXPECT_NE(filled, 0u);
    }
}
} // namespace DatagramShapes
