#include "driverfw/base/CDrvUdpClient.h"
#include "testsupport/LoopbackPort.h"

#include "core/time/TimeConversions.h"
#include "driverfw/base/TimeMessage.h"
#include "driverfw/pps/PpsTime.h"
#include "driverfw/tests/DriverTestSupport.h"
#include "testsupport/Environment.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace VekDriverTest;
using namespace Vek::driverfw;
using Vek::TestSupport::ScopedEnvironment;

// Records what reaches the data slot and the command slots.
class RecordingDriver : public CDrvUdpClient
{
public:
    int ProcessData(int initialise) override
    {
        if (initialise)
        {
            ++initialisations;
            AllocDataBuffer(64);
            SetBytesToRead(64);
            return 1;
        }
        datagrams.emplace_back(reinterpret_cast<const char*>(GetDataBuffer()), GetReceivedSize());
        arrivals.push_back(CVEKTime(SystemTimeToMjdTime(GetArrivalTime())));
        return produce;
    }
    int OnCmdSettings() override
    {
        ++settings;
        return CDrvUdpClient::OnCmdSettings();
    }
    int OnCmdDeviceSettings() override
    {
        ++deviceSettings;
        return 1;
    }
    void OnIdle(int) override { ++passes; }

    int initialisations = 0;
    int settings = 0;
    int deviceSettings = 0;
    int produce = 1;
    std::atomic<int> passes{0};
    std::vector<std::string> datagrams;
    std::vector<CVEKTime> arrivals;
};

// The processor time a thread has used.
std::chrono::nanoseconds ThreadCpuTime(std::thread& thread)
{
    clockid_t clock{};
    timespec used{};
    if (pthread_getcpuclockid(thread.native_handle(), &clock) != 0 || clock_gettime(clock, &used) != 0)
        return std::chrono::nanoseconds::max();
    return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
}

struct SystemFields
{
    uint8_t address[4] = {127, 0, 0, 1};
    int32_t id = 12;
    float updateInterval = 0.0f;
    float latency = 0.0f;
    uint8_t sourceFilter = 0;
    int32_t timeMode = 0;
    int32_t timeKind = 0;
    int32_t port = 0; // the system chooses the port
};

// A controller in this process and a driver on its channel, the loop run pass by pass.
class DriverBase : public ::testing::Test
{
protected:
    DriverBase()
        : controller(MakeController()), prefix("Prefix", controller->GetKey().str()),
          driver(std::make_unique<RecordingDriver>())
    {
    }

    void WriteSettings(const SystemFields& fields, const std::string& output)
    {
        CIpcBufferClient& settings = *controller->GetSettingsBuffer();
        ASSERT_TRUE(settings.Lock());
        CreateSettingsBlocks(settings, {});
        sSysDef system{};
        std::memcpy(&system.parameter8, fields.address, 4);
        system.parameter24 = fields.port;
        system.factor = fields.updateInterval;
        system.latency = fields.latency;
        system.systemId = fields.id;
        system.timeStampingMode = fields.timeMode;
        system.timeMessageKind = fields.timeKind;
        system.sourceFilter = fields.sourceFilter;
        WriteFirstRecord(settings, kSystemBlock, &system, sizeof system, 0);
        WriteFirstRecord(settings, kOutputNameBlock, output.c_str(), output.size() + 1, 0);
        settings.Unlock();
    }

    // Runs one pass with the command and tells whether it was acknowledged.
    bool Command(int code)
    {
        RaiseCommand(*controller, code);
        last = driver->RunPass();
        return controller->IsEventSignalled(EVT_SETTINGS_READ, 0) &&
               !driver->GetCommandChannel()->IsEventSignalled(EVT_NEW_SETTINGS, 0);
    }

    // INIT, then passes until a receive is posted; the bound port.
    uint16_t Start(const SystemFields& fields)
    {
        WriteSettings(fields, output);
        EXPECT_TRUE(Command(CMD_INIT));
        EXPECT_EQ(driver->GetReceiveState(), CDrvUdpClient::StatePost)
            << "created in the pass of the command";
        driver->RunPass();
        EXPECT_EQ(driver->GetReceiveState(), CDrvUdpClient::StateWait);
        return static_cast<uint16_t>(driver->GetSocket()->GetLocalPort());
    }

    // Passes until the data slot has seen count datagrams or a second went by.
    void PassUntil(size_t count)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (driver->datagrams.size() < count && std::chrono::steady_clock::now() < end)
            driver->RunPass();
    }

    TimeTagRecord ReadTimeTag(CVEKTime* blockTime = nullptr)
    {
        TimeTagRecord record{};
        CIpcBufferClient reader(output.c_str(), 0);
        if (reader.Lock())
        {
            reader.ReadRecord(1, 1, &record);
            if (blockTime)
                reader.GetBlockTime(1, *blockTime);
            reader.Unlock();
        }
        return record;
    }

    const std::string output = "OUT" + std::to_string(NextChannel());
    std::unique_ptr<CChildProcess> controller;
    ScopedEnvironment prefix;
    std::unique_ptr<RecordingDriver> driver;
    bool last = true;
};

TEST_F(DriverBase, EveryCodeIsAcknowledgedAndOnlyExitEndsTheLoop)
{
    WriteSettings({}, output);
    for (const int code : {CMD_UNDEFINED, CMD_PLAY, CMD_HEARTBEAT, CMD_MONITOR_SETTINGS, 17, -1})
    {
        EXPECT_TRUE(Command(code)) << code;
        EXPECT_TRUE(last) << code;
    }
    EXPECT_FALSE(driver->IsInitialised()) << "none of them initialises";
    EXPECT_EQ(driver->GetReceiveState(), CDrvUdpClient::StateIdle);
    EXPECT_TRUE(Command(CMD_DEVICE_SETTINGS));
    EXPECT_EQ(driver->deviceSettings, 1);
    EXPECT_TRUE(Command(CMD_EXIT));
    EXPECT_FALSE(last) << "the loop ends, with no socket to close";
    EXPECT_EQ(driver->GetSocket(), nullptr);
}

// 35 drivers started together each wait for their first command: waiting must neither take a processor nor
// wake more often than an idle receive, and the command must still be taken at once.
TEST_F(DriverBase, ADriverWaitingForItsFirstCommandSleepsOnTheCommandChannel)
{
    WriteSettings({}, output);
    std::thread loop([this] { driver->Run(); });
    const auto started = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const auto used = ThreadCpuTime(loop);
    const auto waited = std::chrono::steady_clock::now() - started;
    const int passes = driver->passes.load();
    // A pass every receive wait at most; the bounds leave room for a loaded machine, a spinning loop makes
    // hundreds of thousands of passes and uses the whole second.
    EXPECT_LE(passes,
              1.1 * std::chrono::duration<double>(waited).count() * 1000 / CDrvUdpClient::kReceiveWaitMs);
    EXPECT_LT(used, std::chrono::milliseconds(150)) << passes << " passes";

    RaiseCommand(*controller, CMD_INIT);
    EXPECT_TRUE(controller->IsEventSignalled(EVT_SETTINGS_READ, 1000)) << "INIT is acknowledged";
    EXPECT_TRUE(driver->IsInitialised());
    RaiseCommand(*controller, CMD_EXIT);
    EXPECT_TRUE(controller->IsEventSignalled(EVT_SETTINGS_READ, 1000));
    loop.join();
}

// Sends a command as the controller does and waits for its acknowledgement.
bool SendCommand(CChildProcess& controller, int code)
{
    controller.WriteCommand(code);
    return controller.SendSettingsAndWait(5000) == 1;
}

// The driver's own loop on a thread, ended by EXIT unless the test ended it.
class RunningLoop
{
public:
    RunningLoop(CDrvUdpClient& driver, CChildProcess& controller)
        : m_controller(controller), m_thread([&driver] { driver.Run(); })
    {
    }
    ~RunningLoop()
    {
        if (m_thread.joinable())
            Join();
    }
    bool Join()
    {
        const bool acknowledged = SendCommand(m_controller, CMD_EXIT);
        m_thread.join();
        return acknowledged;
    }

private:
    CChildProcess& m_controller;
    std::thread m_thread;
};

// Datagrams to a port every 200 microseconds from a thread, while it lives.
class DatagramStream
{
public:
    explicit DatagramStream(uint16_t port)
        : m_thread(
              [this, port]
              {
                  Vek::Net::UdpSocket socket;
                  socket.open();
                  while (!m_stop.load())
                  {
                      socket.send_to("x", 1, "127.0.0.1", port);
                      ++m_sent;
                      std::this_thread::sleep_for(std::chrono::microseconds(200));
                  }
              })
    {
        while (m_sent.load() < 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~DatagramStream()
    {
        m_stop.store(true);
        m_thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_sent{0};
    std::thread m_thread;
};

// Run sleeps without a time-out: the command must end its sleep, whether the socket is silent or streams,
// and each of a quick series must be taken once and acknowledged, none lost between two sleeps.
TEST_F(DriverBase, RunTakesEveryCommandWhileTheSocketIsSilentAndWhileItStreams)
{
    SystemFields fields;
    fields.port = static_cast<uint16_t>(Vek::TestSupport::free_loopback_port());
    WriteSettings(fields, output);
    {
        RunningLoop loop(*driver, *controller);
        ASSERT_TRUE(SendCommand(*controller, CMD_INIT));
        int sent = 0;
        for (; sent < 50; ++sent)
            ASSERT_TRUE(SendCommand(*controller, CMD_SETTINGS)) << "silent, command " << sent;
        {
            const DatagramStream stream(static_cast<uint16_t>(fields.port));
            for (; sent < 100; ++sent)
            {
                ASSERT_TRUE(SendCommand(*controller, CMD_SETTINGS)) << "streaming, command " << sent;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        EXPECT_TRUE(loop.Join()) << "EXIT";
    }
    EXPECT_EQ(driver->settings, 100);
    EXPECT_GT(driver->datagrams.size(), 0u);
}

// An idle driver sleeps until a datagram or a command comes: its loop makes no pass without one.
TEST_F(DriverBase, AnIdleDriverMakesNoPassWithoutADatagramOrACommand)
{
    SystemFields fields;
    fields.port = static_cast<uint16_t>(Vek::TestSupport::free_loopback_port());
    WriteSettings(fields, output);
    RunningLoop loop(*driver, *controller);
    ASSERT_TRUE(SendCommand(*controller, CMD_INIT));
    // The passes that bind the socket and post the receive, before the driver goes to sleep.
    int before = driver->passes.load();
    for (int settle = 0; settle < 20; ++settle)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const int now = driver->passes.load();
        if (now == before)
            break;
        before = now;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(driver->passes.load(), before) << "passes in a quiet half second";

    SendTo(static_cast<uint16_t>(fields.port), "wake");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (driver->passes.load() == before && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(loop.Join()) << "EXIT";
    EXPECT_EQ(driver->datagrams, std::vector<std::string>{"wake"});
}

TEST_F(DriverBase, SettingsBeforeInitInitialisesFirstOnce)
{
    WriteSettings({}, output);
    EXPECT_TRUE(Command(CMD_SETTINGS));
    EXPECT_TRUE(driver->IsInitialised());
    EXPECT_EQ(driver->initialisations, 1);
    EXPECT_EQ(driver->settings, 1);
    EXPECT_TRUE(Command(CMD_SETTINGS));
    EXPECT_EQ(driver->initialisations, 1) << "the second only runs the settings slot";
    EXPECT_EQ(driver->settings, 2);
    EXPECT_TRUE(Command(CMD_RESET));
    EXPECT_EQ(driver->initialisations, 2);
    EXPECT_EQ(driver->GetReceiveState(), CDrvUdpClient::StatePost) << "re-created in the same pass";
}

TEST_F(DriverBase, InitReadsTheSettingsAndSwitchesTheOutputBuffer)
{
    SystemFields fields;
    fields.address[0] = 10;
    fields.address[3] = 7;
    fields.address[1] = fields.address[2] = 0;
    WriteSettings(fields, output);
    EXPECT_TRUE(Command(CMD_INIT));
    EXPECT_STREQ(driver->GetAddress(), "10.0.0.7");
    EXPECT_STREQ(driver->GetOutputBufferName(), output.c_str());
    EXPECT_EQ(driver->GetTimeTagBlock(), 1);

    const std::string second = output + "B";
    WriteSettings(fields, second);
    EXPECT_TRUE(Command(CMD_INIT));
    EXPECT_STREQ(driver->GetOutputBufferName(), second.c_str());
    EXPECT_TRUE(IsIpcBufferAvailable(second.c_str()));
    EXPECT_TRUE(Command(CMD_EXIT));
    EXPECT_EQ(driver->GetOutputBuffer(), nullptr);
    EXPECT_TRUE(driver->IsInitialised()) << "exit keeps the flag";
}

TEST_F(DriverBase, ADatagramReachesTheDataSlotAndTheTimeTagBlock)
{
    const uint16_t port = Start({});
    const CVEKTime before = CurrentUtcTime();
    SendTo(port, "$GPZDA,hello");
    PassUntil(1);
    ASSERT_EQ(driver->datagrams, std::vector<std::string>{"$GPZDA,hello"});
    CVEKTime blockTime;
    const TimeTagRecord tag = ReadTimeTag(&blockTime);
    EXPECT_EQ(tag.systemId, -12);
    const CVEKTime stamped(SystemTimeToMjdTime(tag.time));
    EXPECT_GE(stamped - before, -0.002);
    EXPECT_LT(stamped - before, 1.0);
    EXPECT_GE(blockTime - stamped, -0.002) << "the block time is the arrival time, taken after the stamp";
    EXPECT_TRUE(controller->IsEventSignalled(EVT_UPDATE_READY, 0));
    EXPECT_TRUE(controller->IsEventSignalled(EVT_TRIGGER_DSP, 0));
}

// A port that another socket holds keeps the driver in its create step, pass after pass, until it is free;
// then the socket is bound without another INIT, at the next try: a busy port is tried once a second. A
// port beyond 16 bits is never bound.
TEST_F(DriverBase, APortThatCannotBeBoundIsTriedAgainOnceASecond)
{
    Vek::Net::UdpSocket blocker;
    ASSERT_TRUE(blocker.open());
    ASSERT_TRUE(blocker.bind(0, "127.0.0.1"));
    SystemFields fields;
    fields.port = blocker.local_port();
    WriteSettings(fields, output);
    ASSERT_TRUE(Command(CMD_INIT));
    const auto firstTry = std::chrono::steady_clock::now();
    for (int pass = 0; pass < 3; ++pass)
    {
        EXPECT_EQ(driver->GetReceiveState(), CDrvUdpClient::StateCreate) << pass;
        driver->RunPass();
    }
    blocker.close();
    driver->RunPass();
    if (std::chrono::steady_clock::now() - firstTry < std::chrono::milliseconds(900))
    {
        EXPECT_EQ(driver->GetReceiveState(), CDrvUdpClient::StateCreate)
            << "a free port waits for its next try";
    }
    while (driver->GetReceiveState() == CDrvUdpClient::StateCreate &&
           std::chrono::steady_clock::now() - firstTry < std::chrono::seconds(3))
        driver->RunPass();
    EXPECT_EQ(driver->GetReceiveState(), CDrvUdpClient::StatePost);
    EXPECT_LT(std::chrono::steady_clock::now() - firstTry, std::chrono::milliseconds(1500));
    SendTo(static_cast<uint16_t>(fields.port), "$GPZDA,after");
    PassUntil(1);
    EXPECT_EQ(driver->datagrams, std::vector<std::string>{"$GPZDA,after"});

    fields.port = 70000;
    WriteSettings(fields, output);
    ASSERT_TRUE(Command(CMD_INIT));
    driver->RunPass();
    EXPECT_EQ(driver->GetReceiveState(), CDrvUdpClient::StateCreate);
}

TEST_F(DriverBase, ADatagramWithoutDataLeavesTheTimeTagAndEventsUntouched)
{
    const uint16_t port = Start({});
    driver->produce = 0;
    SendTo(port, "nothing decoded");
    PassUntil(1);
    ASSERT_EQ(driver->datagrams.size(), 1u);
    EXPECT_EQ(ReadTimeTag().systemId, 0);
    EXPECT_FALSE(controller->IsEventSignalled(EVT_UPDATE_READY, 0));
}

TEST_F(DriverBase, TheSourceFilterLetsOnlyTheSystemsAddressPass)
{
    const struct
    {
        uint8_t filter;
        uint8_t address[4];
        bool handled;
    } rows[] = {{0, {127, 0, 0, 2}, true},
                {1, {0, 0, 0, 0}, true},
                {1, {127, 0, 0, 1}, true},
                {1, {127, 0, 0, 2}, false}};
    for (const auto& row : rows)
    {
        driver = std::make_unique<RecordingDriver>();
        SystemFields fields;
        fields.sourceFilter = row.filter;
        std::memcpy(fields.address, row.address, 4);
        const uint16_t port = Start(fields);
        SendTo(port, "from 127.0.0.1");
        SendTo(port, "second");
        for (int i = 0; i < 20; ++i)
            driver->RunPass();
        EXPECT_EQ(driver->datagrams.size(), row.handled ? 2u : 0u)
            << int(row.filter) << " " << driver->GetAddress().GetString();
    }
}

TEST_F(DriverBase, ABurstWhileTheDriverIsBusyIsHeldByTheRaisedReceiveBuffer)
{
    const uint16_t port = Start({});
    long ceiling = 0;
    std::ifstream("/proc/sys/net/core/rmem_max") >> ceiling;
    // Linux reports twice the bytes it accepted; without privilege it accepts up to its ceiling, which a
    // container may not show.
    const int granted = driver->GetSocket()->GetReceiveBufferSize();
    if (ceiling > 0)
    {
        EXPECT_GE(granted, std::min(2L * CDrvUdpClient::kRaisedReceiveBufferSize, 2 * ceiling));
    }
    if (granted < 8 << 20)
        GTEST_SKIP() << "the system grants only " << granted << " bytes of receive buffer";
    driver->produce = 0;
    // Some 3 MB of socket memory on loopback: far past the configured 256 KB.
    constexpr size_t kBurst = 3000;
    Vek::Net::UdpSocket sender;
    ASSERT_TRUE(sender.open());
    for (size_t i = 0; i < kBurst; ++i)
    {
        const std::string text = std::to_string(i);
        sender.send_to(text.data(), static_cast<uint32_t>(text.size()), "127.0.0.1", port);
    }
    PassUntil(kBurst);
    ASSERT_EQ(driver->datagrams.size(), kBurst);
    EXPECT_EQ(driver->datagrams.back(), std::to_string(kBurst - 1));
}

// One wake takes what waits in the socket: a burst is decoded in the pass that woke for it, and a burst
// longer than a pass's share is finished in the next, with the command channel looked at in between.
TEST_F(DriverBase, ABurstIsTakenInThePassThatWokeForIt)
{
    const struct
    {
        int burst;
        int firstPass;
    } rows[] = {{1, 1}, {40, 40}, {CDrvUdpClient::kDatagramsPerPass + 9, CDrvUdpClient::kDatagramsPerPass}};
    for (const auto& row : rows)
    {
        driver = std::make_unique<RecordingDriver>();
        const uint16_t port = Start({});
        Vek::Net::UdpSocket sender;
        ASSERT_TRUE(sender.open());
        for (int i = 0; i < row.burst; ++i)
        {
            const std::string text = std::to_string(i);
            sender.send_to(text.data(), static_cast<uint32_t>(text.size()), "127.0.0.1", port);
        }
        driver->RunPass();
        ASSERT_EQ(driver->datagrams.size(), static_cast<size_t>(row.firstPass)) << row.burst;
        EXPECT_EQ(driver->datagrams.back(), std::to_string(row.firstPass - 1)) << row.burst;
        EXPECT_EQ(driver->GetReceiveState(),
                  row.burst == row.firstPass ? CDrvUdpClient::StateWait : CDrvUdpClient::StatePost)
            << row.burst << ": waits again only once the socket is empty";
        driver->RunPass();
        EXPECT_EQ(driver->datagrams.size(), static_cast<size_t>(row.burst)) << row.burst;
    }
}

// The datagrams of a burst are each written with the time they came, and the controlling process, asleep
// on its event, is woken once, when the pass has written them all.
TEST_F(DriverBase, ABurstWakesTheControllerOnceAndEachDatagramKeepsItsTime)
{
    const uint16_t port = Start({});
    std::atomic<int> wakes{0};
    std::atomic<bool> stop{false};
    std::thread reader(
        [&]
        {
            while (!stop.load())
            {
                DWORD result = WAIT_TIMEOUT;
                if (controller->WaitForEvent(EVT_UPDATE_READY, 50, result) && result == WAIT_OBJECT_0)
                {
                    ++wakes;
                    controller->ResetEvent(EVT_UPDATE_READY);
                }
            }
        });
    // Also lets the system start stamping arrivals, which it does a moment after the first socket asks.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    constexpr int kBurst = 40;
    SendTo(port, "first");
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    for (int i = 1; i < kBurst; ++i)
        SendTo(port, std::to_string(i));
    driver->RunPass();
    ASSERT_EQ(driver->datagrams.size(), static_cast<size_t>(kBurst)) << "one pass";
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (wakes.load() == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    stop.store(true);
    reader.join();
    EXPECT_EQ(wakes.load(), 1);
    EXPECT_GE(driver->arrivals[1] - driver->arrivals[0], 0.025) << "the first datagram's own arrival";
    EXPECT_TRUE(std::is_sorted(driver->arrivals.begin(), driver->arrivals.end(),
                               [](const CVEKTime& a, const CVEKTime& b) { return a - b < 0.0; }));
    CVEKTime blockTime;
    ReadTimeTag(&blockTime);
    EXPECT_NEAR(blockTime - driver->arrivals.back(), 0.0, 1e-6) << "the last datagram's time tag";
}

TEST_F(DriverBase, UpdateIntervalAndLatency)
{
    SystemFields fields;
    fields.updateInterval = 0.0f;
    WriteSettings(fields, output);
    ASSERT_TRUE(Command(CMD_INIT));
    EXPECT_TRUE(driver->IsUpdateDue());
    EXPECT_TRUE(driver->IsUpdateDue()) << "an interval of 0 is always due";

    driver = std::make_unique<RecordingDriver>();
    fields.updateInterval = 3600.0f;
    fields.latency = 0.25f;
    const uint16_t port = Start(fields);
    EXPECT_FALSE(driver->IsUpdateDue()) << "construction counts as the last update";
    SendTo(port, "x");
    PassUntil(1);
    const CVEKTime stamped(SystemTimeToMjdTime(driver->GetPpsTimeStamp()));
    driver->ApplyLatency();
    EXPECT_NEAR(stamped - CVEKTime(SystemTimeToMjdTime(driver->GetPpsTimeStamp())), 0.25, 0.0015);
}

// A time message of kind 1 is the first 4 bytes: a count of seconds of the day.
class SecondsOfDayMessage : public ITimeMessageDecoder
{
public:
    bool DecodeTimeTag(SYSTEMTIME* time, uint8_t* data, int* size) override
    {
        if (*size < 4 || std::memcmp(data, "T", 1) != 0)
            return false;
        time->wHour = 1;
        time->wMinute = 2;
        time->wSecond = static_cast<WORD>(data[1] - '0');
        std::memmove(data, data + 4, static_cast<size_t>(*size - 4));
        *size -= 4;
        return true;
    }
};

std::unique_ptr<ITimeMessageDecoder> MakeSecondsOfDay(int kind, int strip, double)
{
    return kind == 1 && strip == 1 ? std::make_unique<SecondsOfDayMessage>() : nullptr;
}

TEST_F(DriverBase, ATimeMessageIsStrippedAndItsTimeTakenInModeFour)
{
    const TimeMessageDecoderFactory previous = SetTimeMessageDecoderFactory(MakeSecondsOfDay);
    SystemFields fields;
    fields.timeKind = 1;
    fields.timeMode = 4;
    const uint16_t port = Start(fields);
    SendTo(port, "no time message");
    SendTo(port, "T5__");
    SendTo(port, "T7__payload");
    for (int i = 0; i < 20; ++i)
        driver->RunPass();
    SetTimeMessageDecoderFactory(previous);
    EXPECT_EQ(driver->datagrams, std::vector<std::string>{"payload"})
        << "without a message, or with nothing after it, a datagram is dropped";
    EXPECT_EQ(driver->GetPpsTimeStamp().wSecond, 7);
    EXPECT_EQ(ReadTimeTag().time.wMinute, 2);
}

TEST_F(DriverBase, ADriverWithoutPrefixOrSettingsStillRuns)
{
    ScopedEnvironment noPrefix("Prefix", std::nullopt);
    auto bare = std::make_unique<RecordingDriver>();
    EXPECT_STREQ(bare->GetCommandChannel()->GetKey(), "");
    bare->ReadSettingsBuffer();
    EXPECT_STREQ(bare->GetOutputBufferName(), "");
    EXPECT_EQ(bare->GetSystemDefinition().systemId, 0);
}
} // namespace
