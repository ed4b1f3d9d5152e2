// Every decoded message is one record in each ring of the output buffer it fills, with the time of the
// datagram it came in, however fast the datagrams come: each keyword's fixture capture is replayed through
// controller and driver once at 20 datagrams a second and once as fast as the sender can. In both the
// driver received every datagram and decoded as many messages as vek_replay of the same capture, and its
// rings hold a record of every navigation and motion value vek_replay decodes; the records of the two runs
// are the same, each at the time of the datagram that brought it. A polled sensor is answered as it
// answers: each request with the capture's next datagram, after 50 ms or at once. And a datagram of the
// largest size, holding as many messages as fit, reaches the decoder whole: each message is one record.
#include "tools/controller/CaptureFile.h"
#include "tools/tests/sweep/DatagramSweep.h"

#include "decoders/tests/DecoderSamples.h"
#include "driver/DecodableKeywords.h"
#include "driver/DecoderTypes.h"
#include "obs/ringbuffers/CNavRingBuffer.h"
#include "obs/ringbuffers/CVRURingBuffer.h"
#include "testsupport/ArrivalStamps.h"
#include "testsupport/Environment.h"
#include "testsupport/Programs.h"
#include "testsupport/TempHive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace RingRecords
{
using namespace Vek::tools;
using namespace Vek::tools::sweep;
using Vek::TestSupport::ProgramRun;
using Vek::TestSupport::run_program_streams;

const std::string kFixtures = VEK_DECODER_FIXTURES;

struct Replayed
{
    std::string name;
    std::string keyword;
    std::string capture;
    // The fixture's replay arguments that shape the description (--observation).
    std::vector<std::string> describeWords;
    // The driver's switches after the keyword.
    std::vector<std::string> switches{};
    // The sensor answers the driver's requests.
    bool polled = false;
};

std::vector<Replayed> Captures()
{
    std::vector<Replayed> captures;
    for (const Vek::driver::DecoderRow& row : Vek::driver::DecoderTypes())
    {
        if (!Vek::driver::IsDecodable(row))
            continue;
        Replayed replayed{std::string(row.keyword),
                          std::string(row.keyword),
                          kFixtures + "/" + std::string(row.keyword) + "/capture.cap",
                          {}};
        replayed.polled = row.HasStreamDecoder() && row.stream.poll != nullptr;
        // By default WASSP_F re-times the messages of a burst, told by the pauses between them, evenly over
        // the interval since the burst before: at full speed the whole capture is one burst, never closed.
        // Its arrival times are the ones that hold at any pace.
        if (row.keyword == "WASSP_F")
            replayed.switches = {"NO_INTERPOL"};
        std::ifstream in(kFixtures + "/" + replayed.keyword + "/replay.args");
        std::vector<std::string> words;
        for (std::string word; in >> word;)
            words.push_back(word);
        for (size_t i = 0; i + 1 < words.size(); ++i)
            if (words[i] == "--observation")
                replayed.describeWords.insert(replayed.describeWords.end(), {words[i], words[i + 1]});
        captures.push_back(replayed);
    }
    // The GNSS receiver of the demo, sending several pages a report.
    captures.push_back({"GSOF_vessel", "GSOF", VEK_SOURCE_DIR "/tools/tests/data/gsof_vessel.cap", {}});
    return captures;
}

// The messages vek_replay decodes of a capture.
uint64_t ReplayedMessages(const Replayed& replayed, const std::string& capture)
{
    std::vector<std::string> arguments{VEK_REPLAY_PROGRAM};
    arguments.insert(arguments.end(), replayed.describeWords.begin(), replayed.describeWords.end());
    arguments.insert(arguments.end(), {replayed.keyword, capture});
    const ProgramRun run = run_program_streams(arguments);
    std::smatch messages;
    EXPECT_TRUE(std::regex_search(run.err, messages, std::regex(" ([0-9]+) messages,"))) << run.err;
    const uint64_t decoded = messages.empty() ? 0 : std::stoull(messages[1]);
    // A capture of which nothing decodes ends the replay with 3.
    EXPECT_EQ(run.status, decoded == 0 ? 3 : 0) << run.err;
    return decoded;
}

// The keyword's sample message, when it has one.
std::optional<Vek::decoders::test::DecoderSample> SampleOf(const Replayed& replayed)
{
    for (const Vek::decoders::test::DecoderSample& sample : Vek::decoders::test::DecoderSamples())
        if (sample.keyword == replayed.name)
            return sample;
    return std::nullopt;
}

class RingRecordsOfEveryKeyword : public ::testing::TestWithParam<Replayed>
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(Vek::TestSupport::keep_arrival_stamps_on()); }

    // The datagrams through a driver of the keyword, paced at rate datagrams a second (0: unpaced): the
    // driver received every datagram and decoded as many messages as vek_replay of the same datagrams, and
    // each block of its output changed as often for each message as for the message alone, each ring
    // holding a record more (as many as it has room for).
    DriverRun Replay(const std::string& description, const std::vector<Datagram>& datagrams, double rate,
                     uint64_t messages, const DriverRun* alone)
    {
        SCOPED_TRACE(rate > 0 ? "paced" : "unpaced");
        DriverRun run = RunDriver({GetParam().keyword, GetParam().switches, description, GetParam().polled},
                                  datagrams, rate, hive.folder().path() / "VEK" / "Logs");
        for (const std::string& problem : run.problems)
            ADD_FAILURE() << problem;
        EXPECT_EQ(run.exitCode, 0) << "a sanitizer finding would end it otherwise";
        EXPECT_TRUE(run.counts.has_value());
        // vek_replay decodes with the keyword's defaults, which a switch of the driver's may change.
        const bool replayedAlike = GetParam().switches.empty();
        if (run.counts)
        {
            EXPECT_EQ(run.counts->datagrams, datagrams.size());
            if (replayedAlike)
            {
                EXPECT_EQ(run.counts->messages, messages);
            }
        }
        std::vector<std::string> failures;
        if (alone && replayedAlike)
            CheckBlockCounts(*alone, messages, run, failures);
        for (const std::string& failure : failures)
            ADD_FAILURE() << failure;
        return run;
    }

    // The description vek_replay gives of the capture, with the update interval 0: every message is due.
    static std::string Description(const Replayed& replayed, const std::string& capture)
    {
        std::string why;
        const std::string description =
            DescribeCapture(replayed.keyword, replayed.describeWords, capture, why);
        EXPECT_FALSE(description.empty()) << why;
        return description;
    }

    Vek::TestSupport::TempHive hive;
    Vek::TestSupport::ScopedEnvironment localData{"LOCALAPPDATA", hive.folder().path().string()};
};

TEST_P(RingRecordsOfEveryKeyword, HoldEveryMessageAtItsDatagramsTimeAtAnyRate)
{
    const Replayed& replayed = GetParam();
    std::vector<Datagram> datagrams;
    ASSERT_TRUE(ReadCapture(replayed.capture, datagrams));
    const std::string description = Description(replayed, replayed.capture);
    const uint64_t messages = ReplayedMessages(replayed, replayed.capture);
    // A capture of one kind of message holds as many records as that message alone makes, times its
    // messages; the demo's receiver sends several kinds.
    std::optional<DriverRun> alone;
    if (const auto sample = SampleOf(replayed))
    {
        alone = Replay(description, {sample->message}, 0.0, 1, nullptr);
        // A polled sensor's reading takes the answers to both its requests.
        if (!replayed.polled)
        {
            EXPECT_GT(ChangesOfOne(*alone), 0u) << "one message alone changed no block of the output buffer";
        }
    }

    const DriverRun paced = Replay(description, datagrams, 20.0, messages, alone ? &*alone : nullptr);
    const DriverRun unpaced = Replay(description, datagrams, 0.0, messages, alone ? &*alone : nullptr);
    ASSERT_EQ(unpaced.after.size(), paced.after.size());
    for (size_t r = 0; r < paced.after.size(); ++r)
    {
        const BlockState& slow = paced.after[r];
        const BlockState& fast = unpaced.after[r];
        SCOPED_TRACE("block " + std::to_string(r + 1) + " of type " + std::to_string(slow.type));
        ASSERT_EQ(fast.records.size(), slow.records.size());
        for (size_t i = 0; i < slow.records.size(); ++i)
        {
            SCOPED_TRACE("record " + std::to_string(i));
            EXPECT_EQ(fast.records[i].values, slow.records[i].values);
            // A record stamped on arrival takes its datagram's time in both runs; one that carries the
            // sensor's own time, the same time.
            if (const auto k = DatagramAt(paced.sent, slow.records[i].time))
            {
                const SentWindow& sent = unpaced.sent[*k];
                EXPECT_TRUE(SentIn(sent, fast.records[i].time))
                    << "datagram " << *k << " sent at " << sent.before.GetSeconds()
                    << " s of the day, its record stamped " << fast.records[i].time.GetSeconds();
            }
            else
            {
                EXPECT_EQ(fast.records[i].time, slow.records[i].time);
            }
        }
    }
    size_t records = 0;
    for (const BlockState& block : paced.after)
        records += block.records.size();
    RecordProperty("ring_records", static_cast<int>(records));
}

// A datagram of the largest size, as many of the keyword's messages as fit, against one message alone: the
// datagram is not dropped at the receive, and each of its messages is written to every block that one
// message fills, where it is one record more. A format of one message a datagram takes the first, or none
// when the datagram must be exactly one message.
TEST_P(RingRecordsOfEveryKeyword, EachMessageOfTheLargestDatagramIsARecord)
{
    const Replayed& replayed = GetParam();
    if (replayed.polled)
        GTEST_SKIP() << "a polled sensor answers each request with one reply";
    const auto sample = SampleOf(replayed);
    if (!sample)
        GTEST_SKIP() << "the keyword's own row covers its messages";
    const Datagram& message = sample->message;
    const size_t count = kMaxDatagramSize / message.size();
    Datagram full;
    for (size_t k = 0; k < count; ++k)
        full.insert(full.end(), message.begin(), message.end());
    const std::string capture = (hive.folder().path() / "message.cap").string();
    ASSERT_TRUE(WriteCapture(capture, {message}));
    const std::string description = Description(replayed, capture);
    const std::string fullCapture = (hive.folder().path() / "full.cap").string();
    ASSERT_TRUE(WriteCapture(fullCapture, {full}));
    // A stream format takes every message; one of one message a datagram the first, or none when the
    // datagram must be exactly one message.
    const uint64_t taken = !sample->perDatagram ? count : sample->exactDatagram ? 0 : 1;
    // vek_replay decodes with the keyword's defaults, which a switch of the driver's may change.
    if (replayed.switches.empty())
    {
        ASSERT_EQ(ReplayedMessages(replayed, capture), 1u);
        EXPECT_EQ(ReplayedMessages(replayed, fullCapture), taken);
    }

    const DriverRun alone = Replay(description, {message}, 0.0, 1, nullptr);
    EXPECT_GT(ChangesOfOne(alone), 0u) << "one message alone changed no block of the output buffer";
    const DriverRun together = Replay(description, {full}, 0.0, taken, &alone);
    EXPECT_EQ(together.log.find("dropped a datagram"), std::string::npos)
        << count << " messages in " << full.size() << " bytes: " << together.log;
    ASSERT_EQ(together.after.size(), alone.after.size());
    for (size_t r = 0; r < alone.after.size(); ++r)
    {
        const BlockState& single = alone.after[r];
        const BlockState& many = together.after[r];
        for (size_t i = 0; i < many.records.size() && !single.records.empty(); ++i)
            EXPECT_EQ(many.records[i].values, single.records.front().values)
                << "block " << r + 1 << " record " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKeyword, RingRecordsOfEveryKeyword, ::testing::ValuesIn(Captures()),
                         [](const ::testing::TestParamInfo<Replayed>& info) { return info.param.name; });
} // namespace RingRecords
