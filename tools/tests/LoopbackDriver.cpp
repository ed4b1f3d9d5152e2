#include "tools/tests/LoopbackDriver.h"
#include "testsupport/LoopbackPort.h"

#include "core/time/TimeConversions.h"
#include "ipc/IpcBufferClient.h"
#include "obs/ringbuffers/CNavRingBuffer.h"
#include "obs/ringbuffers/CVRURingBuffer.h"
#include "platform/net/DatagramBatch.h"
#include "platform/net/UdpSocket.h"
#include "testsupport/Programs.h"
#include "tools/controller/Controller.h"
#include "tools/controller/SettingsDescription.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace Vek::tools::test
{
namespace
{
constexpr DWORD kCommandAcknowledgeMs = 30000;

std::vector<RingTimes> ReadRingTimes(CIpcBufferClient& reader)
{
    std::vector<RingTimes> rings;
    if (!reader.Lock())
        return rings;
    const Vek::MultiIPCBuffer& buffer = reader.GetBuffer();
    for (uint32_t i = 0; i < buffer.block_count(); ++i)
    {
        const int32_t type = buffer.block_type(i);
        if (type != CNavRingBuffer::kRingBlockType && type != CVRURingBuffer::kRingBlockType)
            continue;
        RingTimes ring{type, {}};
        for (uint32_t r = 0; r < buffer.record_count(i); ++r)
        {
            SYSTEMTIME time;
            std::memcpy(&time, buffer.record_data(i, r), sizeof time);
            ring.times.push_back(CVEKTime(SystemTimeToMjdTime(time)));
        }
        rings.push_back(std::move(ring));
    }
    reader.Unlock();
    return rings;
}

// Every ring that holds a record holds that many; a ring of a slot the messages never fill stays empty.
bool AllHold(const std::vector<RingTimes>& rings, size_t records)
{
    const auto filled = [](const RingTimes& ring) { return !ring.times.empty(); };
    return records == 0 || (std::any_of(rings.begin(), rings.end(), filled) &&
                            std::all_of(rings.begin(), rings.end(),
                                        [&](const RingTimes& ring)
                                        { return !filled(ring) || ring.times.size() >= records; }));
}
} // namespace

std::string WithOutputAndPort(const std::string& description, const std::string& output, int port)
{
    const std::string text =
        std::regex_replace(description, std::regex("\noutput [^\n]*"), "\noutput " + output);
    return std::regex_replace(text, std::regex("\nsystem\\.port [^\n]*"),
                              "\nsystem.port " + std::to_string(port));
}

std::string DescribeCapture(const std::string& keyword, const std::string& capture)
{
    const Vek::TestSupport::ProgramRun described =
        Vek::TestSupport::run_program_streams({VEK_REPLAY_PROGRAM, "--describe", keyword, capture});
    EXPECT_EQ(described.status, 0) << described.err;
    return std::regex_replace(described.out, std::regex("\nsystem\\.update_interval [^\n]*"), "") +
           "\nsystem.update_interval 0\n";
}

LoopbackRun RunOnLoopback(const std::string& keyword, const std::string& description,
                          const std::vector<Datagram>& datagrams, double rate, size_t records,
                          const std::string& logFolder)
{
    static int runs = 0;
    ++runs;
    LoopbackRun run;
    const std::string output = "L" + std::to_string(::getpid() % 100000) + "_" + std::to_string(runs);
    const int port = Vek::TestSupport::free_loopback_port();
    const std::string text = WithOutputAndPort(description, output, port);
    Controller controller(VEK_DRIVER_PROGRAM, {keyword},
                          static_cast<int>(::getpid() % 100000) * 100 + 70 + runs);
    EXPECT_TRUE(controller.started());
    EXPECT_TRUE(controller.write_settings(ParseSettingsDescription(text)));
    for (const int code : {CMD_INIT, CMD_SETTINGS})
        EXPECT_TRUE(controller.send(code, kCommandAcknowledgeMs)) << code;

    Vek::Net::UdpSocket sender;
    EXPECT_TRUE(sender.open());
    auto due = std::chrono::steady_clock::now();
    for (const Datagram& datagram : datagrams)
    {
        if (rate > 0)
        {
            std::this_thread::sleep_until(due);
            due += std::chrono::microseconds(static_cast<int64_t>(1e6 / rate));
        }
        SentTime sent;
        sent.before = CurrentUtcTime();
        EXPECT_TRUE(sender.send_to(datagram.data(), static_cast<uint32_t>(datagram.size()), "127.0.0.1",
                                   static_cast<uint16_t>(port)));
        sent.after = CurrentUtcTime();
        run.sent.push_back(sent);
    }
    // The driver knows what it received only when it ends: until then the rings tell what it wrote.
    CIpcBufferClient reader(output.c_str(), 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!AllHold(ReadRingTimes(reader), records) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(controller.send(CMD_EXIT, kCommandAcknowledgeMs));
    run.counts = controller.driver_counts();
    int code = -1;
    EXPECT_TRUE(controller.wait_exit(kCommandAcknowledgeMs, code));
    EXPECT_EQ(code, 0) << "a sanitizer finding would end it otherwise";
    // Every ring, the empty ones too, with what the driver wrote when it ended: a ring that should fill and
    // stays empty is a loss to be seen.
    run.rings = ReadRingTimes(reader);
    if (std::filesystem::is_directory(logFolder))
        for (const auto& entry : std::filesystem::directory_iterator(logFolder))
            if (entry.path().extension() == ".log")
            {
                std::ifstream log(entry.path());
                run.log.append(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
            }
    return run;
}

std::optional<size_t> DatagramAt(const std::vector<SentTime>& sent, const CVEKTime& time)
{
    for (size_t k = 0; k < sent.size(); ++k)
        if (time - sent[k].before >= -0.001 && time - sent[k].after <= 0.001)
            return k;
    return std::nullopt;
}
} // namespace Vek::tools::test
