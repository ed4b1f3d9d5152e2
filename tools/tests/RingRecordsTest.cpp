// Every decoded message is one record in each ring of the output buffer it fills, with the time of the
// datagram it came in, however fast the datagrams come: each keyword's fixture capture is replayed through
// controller and driver once at 20 datagrams a second and once as fast as the sender can, and the rings of
// the two runs must hold the same records, each at the time of the datagram that brought it. A polled
// sensor is answered as it answers: each request with the capture's next datagram, after 50 ms or at once.
// And a datagram of the largest size, holding as many messages as fit, reaches the decoder whole: each
// message is one record.
#include "tools/controller/CaptureFile.h"
#include "tools/controller/Controller.h"
#include "tools/controller/SettingsDescription.h"

#include "core/time/TimeConversions.h"
#include "decoders/tests/DecoderSamples.h"
#include "driver/DecodableKeywords.h"
#include "driver/DecoderTypes.h"
#include "ipc/IpcBufferClient.h"
#include "obs/records/NavObsRecord.h"
#include "obs/records/VruObsRecord.h"
#include "obs/ringbuffers/CNavRingBuffer.h"
#include "obs/ringbuffers/CVRURingBuffer.h"
#include "platform/net/DatagramBatch.h"
#include "platform/net/UdpSocket.h"
#include "testsupport/Environment.h"
#include "testsupport/Programs.h"
#include "testsupport/TempHive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <optional>
#include <regex>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace RingRecords
{
using namespace Vek::tools;
using Vek::TestSupport::ProgramRun;
using Vek::TestSupport::run_program_streams;

const std::string kFixtures = VEK_DECODER_FIXTURES;
constexpr DWORD kAcknowledgeMs = 30000;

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

// One ring record: its time, and its bytes without the time and, for motion, without the window means
// that follow from the times.
struct RingRecord
{
    CVEKTime time;
    std::vector<uint8_t> values;
};

struct Ring
{
    int32_t type = 0;
    std::vector<RingRecord> records;
    // The changes of its block: a fixed number for each record written, whatever the ring holds.
    uint32_t changes = 0;
    uint32_t capacity = 0;
};

// When each datagram was handed to the socket: between before and after.
struct Sent
{
    CVEKTime before;
    CVEKTime after;
};

struct RingRun
{
    std::vector<Ring> rings;
    std::vector<Sent> sent;
    // The rings' block changes before the first datagram.
    std::vector<uint32_t> changesBefore;
    std::string driverLog;
};

int FreePort()
{
    Vek::Net::UdpSocket probe;
    probe.open();
    probe.bind(0, "127.0.0.1");
    return probe.local_port();
}

int NextChannel()
{
    static int count = 0;
    return static_cast<int>(::getpid() % 100000) * 100 + 50 + count++;
}

std::vector<Ring> ReadRings(const std::string& output)
{
    std::vector<Ring> rings;
    CIpcBufferClient reader(output.c_str(), 0);
    if (!reader.Lock())
        return rings;
    const Vek::MultiIPCBuffer& buffer = reader.GetBuffer();
    for (uint32_t i = 0; i < buffer.block_count(); ++i)
    {
        const int32_t type = buffer.block_type(i);
        if (type != CNavRingBuffer::kRingBlockType && type != CVRURingBuffer::kRingBlockType)
            continue;
        Ring ring{type, {}, buffer.block_change_count(i), buffer.capacity(i)};
        const uint32_t size = buffer.record_size(i);
        for (uint32_t r = 0; r < buffer.record_count(i); ++r)
        {
            const auto* bytes = reinterpret_cast<const uint8_t*>(buffer.record_data(i, r));
            SYSTEMTIME time;
            std::memcpy(&time, bytes, sizeof time);
            const size_t end =
                type == CVRURingBuffer::kRingBlockType ? offsetof(sVruObsRecord, meanPitch) : size;
            ring.records.push_back({CVEKTime(SystemTimeToMjdTime(time)),
                                    std::vector<uint8_t>(bytes + sizeof time, bytes + end)});
        }
        rings.push_back(std::move(ring));
    }
    reader.Unlock();
    return rings;
}

// The output buffer's change count, once the driver has written what it was sent.
void AwaitSettled(const std::string& output)
{
    CIpcBufferClient reader(output.c_str(), 0);
    std::optional<uint32_t> before;
    for (int quiet = 0; quiet < 4;)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        uint32_t now = 0;
        if (reader.Lock())
        {
            now = reader.GetBuffer().change_count();
            reader.Unlock();
        }
        quiet = before && *before == now ? quiet + 1 : 0;
        before = now;
    }
}

// The kernel stamps an arriving datagram only while some socket asks for stamps, and a worker turns the
// stamping on some time after the first asks: a datagram that comes before is stamped when it is read, late
// by as long as the reader waited for the processor. Each run's driver could be that first socket again,
// so one socket keeps the stamping on for the whole suite, once a datagram to itself shows it on.
bool KeepArrivalStampsOn()
{
    static Vek::Net::UdpSocket keeper;
    if (keeper.is_open())
        return true;
    if (!keeper.open() || !keeper.bind(0, "127.0.0.1"))
        return false;
    Vek::Net::DatagramBatch batch;
    batch.reserve(1, 16);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline)
    {
        const char probe = 0;
        keeper.send_to(&probe, 1, "127.0.0.1", keeper.local_port());
        timespec sent{};
        ::clock_gettime(CLOCK_REALTIME, &sent);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (keeper.receive(batch) != Vek::Net::ReceiveStatus::Received)
            continue;
        const timespec& arrival = batch.arrival(0);
        if (arrival.tv_sec == 0 && arrival.tv_nsec == 0)
            break;
        if (arrival.tv_sec < sent.tv_sec ||
            (arrival.tv_sec == sent.tv_sec && arrival.tv_nsec <= sent.tv_nsec))
            return true;
    }
    keeper.close();
    return false;
}

class RingRecordsOfEveryKeyword : public ::testing::TestWithParam<Replayed>
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(KeepArrivalStampsOn()); }

    // The datagrams through a driver of the keyword, paced at rate datagrams a second (0: unpaced). A polled
    // sensor's datagrams answer the driver's requests in turn, each after 1 / rate seconds or at once.
    RingRun Replay(const std::string& description, const std::vector<Datagram>& datagrams, double rate)
    {
        RingRun run;
        const std::string output = "R" + std::to_string(::getpid() % 100000) + "_" + std::to_string(++runs);
        // The polled sensor listens on 127.0.0.2 at the port the driver binds on every address, so that the
        // requests to it reach it and its answers the driver.
        Vek::Net::UdpSocket sensor;
        EXPECT_TRUE(sensor.open());
        const int reuse = 1;
        sensor.set_option(SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
        if (GetParam().polled)
        {
            EXPECT_TRUE(sensor.bind(0, "127.0.0.2"));
        }
        const int port = GetParam().polled ? sensor.local_port() : FreePort();
        std::string text =
            std::regex_replace(description, std::regex("\noutput [^\n]*"), "\noutput " + output);
        text = std::regex_replace(text, std::regex("\nsystem\\.port [^\n]*"),
                                  "\nsystem.port " + std::to_string(port));
        if (GetParam().polled)
            text += "system.address 127.0.0.2\n";
        std::vector<std::string> arguments{GetParam().keyword};
        arguments.insert(arguments.end(), GetParam().switches.begin(), GetParam().switches.end());
        Controller controller(VEK_DRIVER_PROGRAM, arguments, NextChannel());
        EXPECT_TRUE(controller.started());
        EXPECT_TRUE(controller.write_settings(ParseSettingsDescription(text)));
        for (const int code : {CMD_INIT, CMD_SETTINGS})
            EXPECT_TRUE(controller.send(code, kAcknowledgeMs)) << code;
        for (const Ring& ring : ReadRings(output))
            run.changesBefore.push_back(ring.changes);
        auto due = std::chrono::steady_clock::now();
        for (const Datagram& datagram : datagrams)
        {
            std::string address = "127.0.0.1";
            uint16_t to = static_cast<uint16_t>(port);
            if (GetParam().polled)
            {
                uint8_t request[16];
                if (!sensor.wait_readable(10000))
                {
                    ADD_FAILURE() << "the driver asked for no reading";
                    break;
                }
                const Vek::Net::Datagram asked = sensor.receive(request, sizeof request);
                if (asked.status != Vek::Net::ReceiveStatus::Received)
                {
                    ADD_FAILURE() << "a request could not be read";
                    break;
                }
                address = asked.sender_address();
                to = asked.sender_port;
                due = std::chrono::steady_clock::now();
            }
            if (rate > 0)
            {
                if (GetParam().polled)
                    due += std::chrono::microseconds(static_cast<int64_t>(1e6 / rate));
                std::this_thread::sleep_until(due);
                if (!GetParam().polled)
                    due += std::chrono::microseconds(static_cast<int64_t>(1e6 / rate));
            }
            Sent sent;
            sent.before = CurrentUtcTime();
            sensor.send_to(datagram.data(), static_cast<uint32_t>(datagram.size()), address, to);
            sent.after = CurrentUtcTime();
            run.sent.push_back(sent);
        }
        AwaitSettled(output);
        run.rings = ReadRings(output);
        EXPECT_TRUE(controller.send(CMD_EXIT, kAcknowledgeMs));
        int code = -1;
        EXPECT_TRUE(controller.wait_exit(kAcknowledgeMs, code));
        EXPECT_EQ(code, 0) << "a sanitizer finding would end it otherwise";
        // A stream type logs to "vek_sensor_driver.log", a packetized one to a file named after its system
        // too; a run puts the file of the run before aside.
        for (const auto& entry : std::filesystem::directory_iterator(hive.folder().path() / "VEK" / "Logs"))
            if (entry.path().extension() == ".log")
            {
                std::ifstream log(entry.path());
                run.driverLog.append(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
            }
        return run;
    }

    // The datagram whose sending the time falls in, to the millisecond the records keep.
    static std::optional<size_t> DatagramAt(const std::vector<Sent>& sent, const CVEKTime& time)
    {
        for (size_t k = 0; k < sent.size(); ++k)
            if (time - sent[k].before >= -0.001 && time - sent[k].after <= 0.001)
                return k;
        return std::nullopt;
    }

    // The description vek_replay gives of the capture, with the update interval 0: every message is due.
    static std::string Description(const Replayed& replayed, const std::string& capture)
    {
        std::vector<std::string> describe = {VEK_REPLAY_PROGRAM, "--describe"};
        describe.insert(describe.end(), replayed.describeWords.begin(), replayed.describeWords.end());
        describe.insert(describe.end(), {replayed.keyword, capture});
        const ProgramRun described = run_program_streams(describe);
        EXPECT_EQ(described.status, 0) << described.err;
        return std::regex_replace(described.out, std::regex("\nsystem\\.update_interval [^\n]*"), "") +
               "\nsystem.update_interval 0\n";
    }

    Vek::TestSupport::TempHive hive;
    Vek::TestSupport::ScopedEnvironment localData{"LOCALAPPDATA", hive.folder().path().string()};
    int runs = 0;
};

TEST_P(RingRecordsOfEveryKeyword, HoldEveryMessageAtItsDatagramsTimeAtAnyRate)
{
    const Replayed& replayed = GetParam();
    std::vector<Datagram> datagrams;
    ASSERT_TRUE(ReadCapture(replayed.capture, datagrams));
    const std::string description = Description(replayed, replayed.capture);

    const RingRun paced = Replay(description, datagrams, 20.0);
    const RingRun unpaced = Replay(description, datagrams, 0.0);
    ASSERT_EQ(unpaced.rings.size(), paced.rings.size());
    for (size_t r = 0; r < paced.rings.size(); ++r)
    {
        const Ring& slow = paced.rings[r];
        const Ring& fast = unpaced.rings[r];
        SCOPED_TRACE("ring " + std::to_string(r) + " of type " + std::to_string(slow.type));
        ASSERT_EQ(fast.records.size(), slow.records.size());
        for (size_t i = 0; i < slow.records.size(); ++i)
        {
            SCOPED_TRACE("record " + std::to_string(i));
            EXPECT_EQ(fast.records[i].values, slow.records[i].values);
            // A record stamped on arrival takes its datagram's time in both runs; one that carries the
            // sensor's own time, the same time.
            if (const auto k = DatagramAt(paced.sent, slow.records[i].time))
            {
                const Sent& sent = unpaced.sent[*k];
                EXPECT_TRUE(DatagramAt({sent}, fast.records[i].time).has_value())
                    << "datagram " << *k << " sent at " << sent.before.GetSeconds()
                    << " s of the day, its record stamped " << fast.records[i].time.GetSeconds();
            }
            else
            {
                EXPECT_EQ(fast.records[i].time, slow.records[i].time);
            }
        }
    }
    RecordProperty("ring_records", static_cast<int>(std::accumulate(
                                       paced.rings.begin(), paced.rings.end(), size_t{0},
                                       [](size_t n, const Ring& ring) { return n + ring.records.size(); })));
}

// A datagram of the largest size, as many of the keyword's messages as fit, against one message alone: the
// datagram is not dropped at the receive, and each of its messages is written to every ring that one
// message fills, where it is one record more.
TEST_P(RingRecordsOfEveryKeyword, EachMessageOfTheLargestDatagramIsARecord)
{
    const Replayed& replayed = GetParam();
    if (replayed.polled)
        GTEST_SKIP() << "a polled sensor answers each request with one reply";
    const std::vector<Vek::decoders::test::DecoderSample> samples = Vek::decoders::test::DecoderSamples();
    const auto sample = std::find_if(samples.begin(), samples.end(),
                                     [&](const auto& s) { return s.keyword == replayed.name; });
    if (sample == samples.end())
        GTEST_SKIP() << "the keyword's own row covers its messages";
    const Datagram& message = sample->message;
    const size_t count = kMaxDatagramSize / message.size();
    Datagram full;
    for (size_t k = 0; k < count; ++k)
        full.insert(full.end(), message.begin(), message.end());
    const std::string capture = (hive.folder().path() / "message.cap").string();
    ASSERT_TRUE(WriteCapture(capture, {message}));
    const std::string description = Description(replayed, capture);

    const RingRun alone = Replay(description, {message}, 0.0);
    const RingRun together = Replay(description, {full}, 0.0);
    EXPECT_EQ(together.driverLog.find("dropped a datagram"), std::string::npos)
        << count << " messages in " << full.size() << " bytes: " << together.driverLog;
    // A format of one message a datagram does not read a datagram of several as several.
    if (sample->perDatagram)
        return;
    ASSERT_EQ(together.rings.size(), alone.rings.size());
    for (size_t r = 0; r < alone.rings.size(); ++r)
    {
        const Ring& one = alone.rings[r];
        const Ring& all = together.rings[r];
        SCOPED_TRACE("ring " + std::to_string(r) + " of type " + std::to_string(one.type));
        EXPECT_EQ(all.changes - together.changesBefore[r], count * (one.changes - alone.changesBefore[r]));
        EXPECT_EQ(all.records.size(), std::min<size_t>(count * one.records.size(), all.capacity));
        for (size_t i = 0; i < all.records.size() && !one.records.empty(); ++i)
            EXPECT_EQ(all.records[i].values, one.records.front().values) << "record " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKeyword, RingRecordsOfEveryKeyword, ::testing::ValuesIn(Captures()),
                         [](const ::testing::TestParamInfo<Replayed>& info) { return info.param.name; });
} // namespace RingRecords
