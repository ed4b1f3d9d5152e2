#include "tools/tests/sweep/DriverRun.h"

#include "core/time/TimeConversions.h"
#include "ipc/IpcBufferClient.h"
#include "obs/records/VruObsRecord.h"
#include "obs/ringbuffers/CNavRingBuffer.h"
#include "obs/ringbuffers/CVRURingBuffer.h"
#include "platform/net/UdpSocket.h"
#include "testsupport/LoopbackPort.h"
#include "testsupport/PeerNetwork.h"
#include "testsupport/Programs.h"
#include "tools/controller/Controller.h"
#include "tools/controller/SettingsDescription.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <thread>
#include <unistd.h>

namespace Vek::tools::sweep
{
namespace
{
constexpr DWORD kAcknowledgeMs = 30000;

int NextChannel()
{
    static int count = 0;
    return static_cast<int>(::getpid() % 100000) * 100 + 50 + count++ % 50;
}

std::string NextOutputName()
{
    static int count = 0;
    return "S" + std::to_string(::getpid() % 100000) + "_" + std::to_string(++count);
}

// Every block of the buffer; false when it cannot be locked (a buffer without blocks cannot).
bool ReadBlocks(CIpcBufferClient& reader, std::vector<BlockState>& blocks)
{
    blocks.clear();
    if (!reader.Lock())
        return false;
    const Vek::MultiIPCBuffer& buffer = reader.GetBuffer();
    for (uint32_t i = 0; i < buffer.block_count(); ++i)
    {
        const int32_t type = buffer.block_type(i);
        BlockState block{type,
                         type == CNavRingBuffer::kRingBlockType || type == CVRURingBuffer::kRingBlockType,
                         buffer.block_change_count(i),
                         buffer.capacity(i),
                         buffer.block_time(i),
                         {}};
        const uint32_t size = buffer.record_size(i);
        for (uint32_t r = 0; block.ring && r < buffer.record_count(i); ++r)
        {
            const auto* bytes = reinterpret_cast<const uint8_t*>(buffer.record_data(i, r));
            SYSTEMTIME time;
            std::memcpy(&time, bytes, sizeof time);
            const size_t end =
                type == CVRURingBuffer::kRingBlockType ? offsetof(sVruObsRecord, meanPitch) : size;
            block.records.push_back({CVEKTime(SystemTimeToMjdTime(time)),
                                     std::vector<uint8_t>(bytes + sizeof time, bytes + end)});
        }
        // A ring that came round holds its newest records in the first slots.
        std::stable_sort(block.records.begin(), block.records.end(),
                         [](const RingRecord& a, const RingRecord& b) { return a.time < b.time; });
        blocks.push_back(std::move(block));
    }
    reader.Unlock();
    return true;
}
} // namespace

bool SentIn(const SentWindow& sent, const CVEKTime& time)
{
    return time - sent.before >= -0.001 && time - sent.after <= 0.001;
}

std::optional<size_t> DatagramAt(const std::vector<SentWindow>& sent, const CVEKTime& time)
{
    for (size_t k = 0; k < sent.size(); ++k)
        if (SentIn(sent[k], time))
            return k;
    return std::nullopt;
}

namespace
{
// The run once the sensor's socket is open, from the thread's network namespace: port is the driver's.
DriverRun RunWithSensor(const DriverSetup& setup, const std::vector<Datagram>& datagrams, double rate,
                        const std::filesystem::path& logFolder, Vek::Net::UdpSocket& sensor, int port)
{
    DriverRun run;
    const std::string output = NextOutputName();
    std::string text =
        std::regex_replace(setup.description, std::regex("\noutput [^\n]*"), "\noutput " + output);
    text = std::regex_replace(text, std::regex("\nsystem\\.port [^\n]*"),
                              "\nsystem.port " + std::to_string(port));
    if (setup.polled)
        text += std::string("system.address ") + Vek::TestSupport::PeerNetwork::kPeerAddress + "\n";
    std::vector<std::string> arguments{setup.keyword};
    arguments.insert(arguments.end(), setup.switches.begin(), setup.switches.end());
    Controller controller(VEK_DRIVER_PROGRAM, arguments, NextChannel());
    if (!controller.started())
    {
        run.problems.push_back("the driver could not be started");
        return run;
    }
    if (!controller.write_settings(ParseSettingsDescription(text)))
        run.problems.push_back("the settings could not be written");
    for (const int code : {CMD_INIT, CMD_SETTINGS})
        if (!controller.send(code, kAcknowledgeMs))
            run.problems.push_back("command " + std::to_string(code) + " was not acknowledged");
    CIpcBufferClient reader(output.c_str(), 0);
    if (!ReadBlocks(reader, run.before))
        run.problems.push_back("the output buffer " + output + " could not be read after SETTINGS");
    auto due = std::chrono::steady_clock::now();
    const auto period = std::chrono::microseconds(rate > 0 ? static_cast<int64_t>(1e6 / rate) : 0);
    for (const Datagram& datagram : datagrams)
    {
        std::string address = "127.0.0.1";
        uint16_t to = static_cast<uint16_t>(port);
        if (setup.polled)
        {
            uint8_t request[16];
            if (!sensor.wait_readable(10000))
            {
                run.problems.push_back("the driver asked for no reading");
                break;
            }
            const Vek::Net::Datagram asked = sensor.receive(request, sizeof request);
            if (asked.status != Vek::Net::ReceiveStatus::Received)
            {
                run.problems.push_back("a request could not be read");
                break;
            }
            address = asked.sender_address();
            to = asked.sender_port;
            due = std::chrono::steady_clock::now() + period;
        }
        if (rate > 0)
        {
            std::this_thread::sleep_until(due);
            if (!setup.polled)
                due += period;
        }
        SentWindow sent;
        sent.before = CurrentUtcTime();
        sensor.send_to(datagram.data(), static_cast<uint32_t>(datagram.size()), address, to);
        sent.after = CurrentUtcTime();
        run.sent.push_back(sent);
    }
    if (!controller.send(CMD_EXIT, kAcknowledgeMs))
        run.problems.push_back("EXIT was not acknowledged");
    if (!controller.wait_exit(kAcknowledgeMs, run.exitCode))
    {
        controller.channel().Terminate();
        controller.wait_exit(INFINITE, run.exitCode);
        run.problems.push_back("the driver did not end after EXIT and was killed");
    }
    run.counts = controller.driver_counts();
    if (!run.counts)
        run.problems.push_back("the driver left no counts");
    if (!ReadBlocks(reader, run.after))
        run.problems.push_back("the output buffer " + output + " could not be read after EXIT");
    // The driver logs into a file named after its output buffer.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(logFolder, error))
        if (entry.path().extension() == ".log")
        {
            std::ifstream log(entry.path());
            run.log.append(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
        }
    return run;
}
} // namespace

DriverRun RunDriver(const DriverSetup& setup, const std::vector<Datagram>& datagrams, double rate,
                    const std::filesystem::path& logFolder)
{
    Vek::Net::UdpSocket sensor;
    if (!setup.polled)
    {
        DriverRun run;
        if (!sensor.open())
            run.problems.push_back("the sender's socket could not be opened");
        else
            run = RunWithSensor(setup, datagrams, rate, logFolder, sensor,
                                Vek::TestSupport::free_loopback_port());
        return run;
    }
    // The polled sensor listens on the other side of a network of the sweep's own, at the port the driver
    // binds alone on every address of its side: the requests to it reach it and its answers the driver.
    std::string why;
    const Vek::TestSupport::PeerNetwork* network = Vek::TestSupport::PeerNetwork::get(why);
    if (!network)
    {
        DriverRun run;
        run.problems.push_back("the polled sensor has no network: " + why);
        return run;
    }
    {
        const auto peer = network->peer();
        if (!sensor.open() || !sensor.bind(0, Vek::TestSupport::PeerNetwork::kPeerAddress))
        {
            DriverRun run;
            run.problems.push_back("the polled sensor could not bind its address");
            return run;
        }
    }
    const auto local = network->local();
    return RunWithSensor(setup, datagrams, rate, logFolder, sensor, sensor.local_port());
}

std::string DescribeCapture(const std::string& keyword, const std::vector<std::string>& describeWords,
                            const std::string& capture, std::string& why)
{
    std::vector<std::string> describe = {VEK_REPLAY_PROGRAM, "--describe"};
    describe.insert(describe.end(), describeWords.begin(), describeWords.end());
    describe.insert(describe.end(), {keyword, capture});
    const Vek::TestSupport::ProgramRun described = Vek::TestSupport::run_program_streams(describe);
    if (described.status != 0)
    {
        why = "vek_replay --describe ended with " + std::to_string(described.status) + ": " + described.err;
        return {};
    }
    return std::regex_replace(described.out, std::regex("\nsystem\\.update_interval [^\n]*"), "") +
           "\nsystem.update_interval 0\n";
}
} // namespace Vek::tools::sweep
