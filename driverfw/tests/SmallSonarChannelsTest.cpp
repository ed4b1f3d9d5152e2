#include "core/time/TimeConversions.h"
#include "driverfw/channels/CDrvInputAdcp.h"
#include "driverfw/channels/CDrvInputSinglebeam.h"
#include "driverfw/channels/CDrvInputTimetag.h"
#include "driverfw/pps/PpsTime.h"
#include "driverfw/tests/SonarTestDecoders.h"
#include "ipc/IpcBufferClient.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Synch.h"
#include "testsupport/ListBuilders.h"
#include "testsupport/Programs.h"
#include "testsupport/ShmTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <time.h>

namespace
{
using namespace ChannelTest;
using DbTest::Add;
using DbTest::Obs;

sObsDef Tagged(int id, int type, const char* slot, const std::string& tag)
{
    sObsDef definition = Obs(id, 3, type, 0, -1, 0, slot);
    std::snprintf(definition.tag3, sizeof definition.tag3, "%s", tag.c_str());
    return definition;
}

class SonarChannelTest : public ::testing::Test
{
protected:
    void TearDown() override { definitions.DeleteAll(); }
    std::vector<std::string> Read() { return ReadSonarBlocks(name); }
    bool Signalled(const std::string& event)
    {
        HANDLE waiter = CreateEventA(nullptr, TRUE, FALSE, ("EVT_MBE_UPDATE_" + event).c_str());
        const bool set = WaitForSingleObject(waiter, 0) == WAIT_OBJECT_0;
        ResetEvent(waiter);
        CloseHandle(waiter);
        return set;
    }

    CObsDefList definitions;
    std::string tag = VekTest::unique("sb").substr(0, 13);
    std::string name = VekTest::unique("sonar");
    CIpcBufferClient buffer{name.c_str(), 1};
};

TEST_F(SonarChannelTest, SinglebeamRecordsInSlotOrderAlsoThoseWithoutSoundings)
{
    Add(definitions, Tagged(2, 50, "B", "first"));
    Add(definitions, Tagged(1, 50, "A", tag));
    CDrvInputSinglebeam channel;
    ASSERT_TRUE(channel.OnCmdInit(definitions, &buffer, false));
    SbeDecoder decoder;
    const SYSTEMTIME time{2026, 12, 0, 13, 7, 5, 9, 500};
    decoder.channels = {SbeChannel{"B", true, time, 23.25, false}, SbeChannel{"C", true, time, 1}};
    ASSERT_TRUE(channel.UpdateFromDecoder(decoder));
    // The validity bits are set and cleared one by one.
    decoder.channels[0].value1Valid = true;
    ASSERT_TRUE(channel.UpdateFromDecoder(decoder));
    decoder.channels[0].value1Valid = false;
    ASSERT_TRUE(channel.UpdateFromDecoder(decoder));

    ASSERT_TRUE(buffer.Lock());
    SYSTEMTIME latest{2026, 12, 0, 13, 7, 5, 0, 0};
    ASSERT_TRUE(channel.UpdateIpcBlock(buffer, Now(), latest));
    buffer.Unlock();
    EXPECT_EQ(latest.wSecond, 9);
    EXPECT_EQ(latest.wMilliseconds, 500);
    EXPECT_TRUE(Signalled(tag)) << "the last definition names the event";

    const std::vector<std::string> lines = Read();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("type=48 capacity=2 records=2 record_size=80"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("flag=1 time=0000-00-00T00:00:00.000 id=1 source=2 kind=10 sv=0.0 depth=0.0 "
                            "draft=0.0 values=0.0,0.0 valid=0x0 counter=0 count=1"),
              std::string::npos)
        << lines[1];
    EXPECT_NE(lines[2].find("flag=1 time=2026-12-13T07:05:09.500 id=2 source=2 kind=10 sv=1475.5 depth=23.25 "
                            "draft=0.75 values=3.0,4.0 valid=0x2 counter=100 count=1"),
              std::string::npos)
        << lines[2];

    // A record without a sounding does not move an earlier latest time.
    CDrvInputSinglebeam alternate;
    definitions.DeleteAll();
    Add(definitions, Tagged(5, 50, "A", tag));
    ASSERT_TRUE(alternate.OnCmdInit(definitions, &buffer, true));
    EXPECT_EQ(alternate.FindChannel("A")->recordKind, 12);
    ASSERT_TRUE(buffer.Lock());
    SYSTEMTIME unchanged = time;
    EXPECT_TRUE(alternate.UpdateIpcBlock(buffer, Now(), unchanged));
    buffer.Unlock();
    EXPECT_EQ(unchanged.wSecond, 9);
    EXPECT_FALSE(alternate.UpdateIpcBlock(buffer, Now(), unchanged)) << "outside the lock";
}

TEST_F(SonarChannelTest, AdcpEnsemblesAreCutToTheMaximumCellsAndDayAligned)
{
    Add(definitions, Tagged(9, 113, "ADCP", tag));
    Add(definitions, Tagged(8, 113, "OTHER", "unused"));
    CDrvInputAdcp channel;
    ASSERT_TRUE(channel.OnCmdInit(definitions, &buffer, 1000));
    ASSERT_TRUE(buffer.Lock());
    EXPECT_EQ(buffer.GetBuffer().record_size(0), 120060u);
    EXPECT_EQ(buffer.GetBuffer().block_size(0), 3001500u);
    buffer.Unlock();

    // Five days off, ten seconds ago: the ensemble takes today's date.
    const CVEKTime recent = CurrentUtcTime() - 10.0;
    const SYSTEMTIME expected = TimeToSystemTime(recent);
    AdcpDecoder decoder;
    decoder.units = {AdcpUnit{"ADCP", TimeToSystemTime(recent - 5 * 86400.0), 1200, 77},
                     AdcpUnit{"NONE", expected, 3, 1}};
    EXPECT_EQ(channel.UpdateFromDecoder(decoder), std::set<CString>{"ADCP"});
    const std::set<CString> names{"ADCP"};
    ASSERT_TRUE(buffer.Lock());
    ASSERT_TRUE(channel.UpdateIpcBlock(buffer, Now(), &names));
    buffer.Unlock();
    EXPECT_TRUE(Signalled(tag));

    // A negative cell count is an ensemble without cells, which is not appended.
    decoder.units[0].cells = -4;
    channel.UpdateFromDecoder(decoder);
    EXPECT_EQ(channel.FindAdcp("ADCP")->header.cellCount, 0);
    ASSERT_TRUE(buffer.Lock());
    EXPECT_FALSE(channel.UpdateIpcBlock(buffer, Now(), nullptr));
    buffer.Unlock();

    const std::vector<std::string> lines = Read();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("type=123 capacity=25 records=1"), std::string::npos) << lines[0];
    char when[64];
    std::snprintf(when, sizeof when, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", expected.wYear, expected.wMonth,
                  expected.wDay, expected.wHour, expected.wMinute, expected.wSecond, expected.wMilliseconds);
    EXPECT_NE(
        lines[1].find(std::string("flag=1 time=") + when +
                      " id=9 pings=8 first=1.0 size=0.5 pulse=0.25 values=8.5,9,10 cells=1000 ensemble=77 "
                      "first_cell=(1 #0 1.0 sys=3 values=1,2,3,4 beams=1:0.0:40:120:100;1:0.1:40:120:100;"
                      "1:0.2:40:120:100;1:0.3:40:120:100) last_cell=(1 #999 500.5 sys=3 values=1,2,3,4 "
                      "beams=1:999.0:40:120:100;"),
        std::string::npos)
        << lines[1];
    EXPECT_NE(lines[2].find("type=123 capacity=25 records=0"), std::string::npos) << lines[2];
}

CVEKTime TenOClock()
{
    return CVEKTime(SystemTimeToMjdTime(SYSTEMTIME{2026, 12, 0, 13, 10, 0, 0, 0}));
}

int64_t MonotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The PPS stand-in at a fixed clock and without a pulse source, for one test.
class FixedPpsClock
{
public:
    FixedPpsClock() : m_previous(Vek::pps::SetClock(TenOClock)) { Vek::pps::UseDevice(std::string()); }
    ~FixedPpsClock()
    {
        Vek::pps::SetClock(m_previous);
        Vek::pps::UseDevice(std::nullopt);
    }

private:
    Vek::pps::Clock m_previous;
};

TEST_F(SonarChannelTest, TimetagTakesTheArrivalTimeLessASerialDelayOfMoreCountsThanAnInt32Holds)
{
    FixedPpsClock clock;
    Add(definitions, Tagged(4, 50, "SB", tag));
    Add(definitions, Obs(6, 3, 110));
    Add(definitions, Obs(7, 5, 110));
    CDrvInputTimetag channel;
    EXPECT_FALSE(channel.OnCmdInit(definitions, nullptr)) << "without a buffer";
    ASSERT_TRUE(channel.OnCmdInit(definitions, &buffer));
    EXPECT_GT(channel.GetRecord().frequency, 0);

    // 99 characters at 300 baud, 8N1: 3.3 s, 3.3e9 counts of the nanosecond counter.
    TimetagDecoder decoder;
    decoder.tag = SYSTEMTIME{2026, 12, 0, 13, 9, 59, 58, 250};
    decoder.text = std::string(99, 'T');
    const Vek::driverfw::SerialLineSettings line{300, 8, 0, 0};
    const int64_t before = MonotonicNanoseconds();
    ASSERT_TRUE(channel.UpdateWithTransmissionDelay(decoder, line, true));
    const int64_t after = MonotonicNanoseconds();
    const int64_t delayCounts = 3300000000;
    EXPECT_GE(channel.GetRecord().counter, before - delayCounts);
    EXPECT_LE(channel.GetRecord().counter, after - delayCounts);

    ASSERT_TRUE(buffer.Lock());
    SYSTEMTIME latest{2026, 12, 0, 13, 9, 0, 0, 0};
    ASSERT_TRUE(channel.UpdateIpcBlock(buffer, Now(), latest));
    buffer.Unlock();
    EXPECT_EQ(latest.wMinute, 59);
    EXPECT_EQ(latest.wSecond, 56);
    EXPECT_EQ(latest.wMilliseconds, 700);
    EXPECT_FALSE(channel.UpdateIpcBlock(buffer, Now(), latest)) << "outside the lock";
    EXPECT_FALSE(Signalled(tag)) << "the time-tag channel sets no event";

    std::vector<std::string> lines = Read();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("type=115 capacity=1 records=1 record_size=176"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("system=3 id=6 tag=2026-12-13T09:59:58.250 counter="), std::string::npos)
        << lines[1];
    EXPECT_NE(
        lines[1].find(" frequency=1000000000 pps=2026-12-13T09:59:56.700 second=2026-12-13T09:59:56.700 "
                      "text='" +
                      decoder.text + "' reserved=00000000"),
        std::string::npos)
        << lines[1];

    // A text of 100 characters does not fit with its terminator and is left out; no delay is applied.
    decoder.text = std::string(100, 'T');
    ASSERT_TRUE(channel.UpdateWithTransmissionDelay(decoder, line, false));
    ASSERT_TRUE(buffer.Lock());
    ASSERT_TRUE(channel.UpdateIpcBlock(buffer, Now(), latest));
    buffer.Unlock();
    lines = Read();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("pps=2026-12-13T10:00:00.000 second=2026-12-13T10:00:00.000 text='' "),
              std::string::npos)
        << lines[1];

    CDrvInputTimetag without;
    definitions.DeleteAll();
    Add(definitions, Tagged(4, 50, "SB", tag));
    EXPECT_FALSE(without.OnCmdInit(definitions, &buffer));
    ASSERT_TRUE(buffer.Lock());
    EXPECT_FALSE(without.UpdateIpcBlock(buffer, Now(), latest)) << "no block";
    buffer.Unlock();
}

TEST(TimetagChannel, TagsTooSoonAfterTheStoredOneAreRejected)
{
    FixedPpsClock clock;
    const SYSTEMTIME stored{2026, 12, 0, 13, 9, 0, 30, 0};
    const struct
    {
        double offset;
        bool taken;
    } cases[] = {{0.3, false}, {0.6, true}, {0.0, false}, {-5.0, false}, {-20.0, true}, {10.5, true}};
    for (const auto& c : cases)
    {
        CDrvInputTimetag channel;
        channel.SetMinimumInterval(0.5);
        TimetagDecoder decoder;
        decoder.tag = stored;
        ASSERT_TRUE(channel.UpdateFromDecoder(decoder, 0.0)) << "the first tag is always taken";
        decoder.tag = TimeToSystemTime(CVEKTime(SystemTimeToMjdTime(stored)) + c.offset);
        EXPECT_EQ(channel.UpdateFromDecoder(decoder, 0.0), c.taken) << c.offset;
    }

    CDrvInputTimetag every;
    TimetagDecoder decoder;
    decoder.tag = stored;
    EXPECT_TRUE(every.UpdateFromDecoder(decoder, 0.0));
    EXPECT_TRUE(every.UpdateFromDecoder(decoder, 0.0)) << "without a minimum interval";
    decoder.valid = false;
    EXPECT_FALSE(every.UpdateFromDecoder(decoder, 0.0));
}

TEST(TimetagChannel, SerialDelayCountsStartParityAndStopBits)
{
    const struct
    {
        Vek::driverfw::SerialLineSettings line;
        int characters;
        double seconds;
    } cases[] = {
        {{9600, 8, 0, 0}, 12, 12 * 10 / 9600.0},
        {{9600, 8, 1, 2}, 12, 12 * 11.5 / 9600.0},
        {{9600, 7, 2, 3}, 12, 12 * 11.0 / 9600.0},
        {{9600, 8, 9, 5}, 12, 12 * 10 / 9600.0},
        {{0, 8, 0, 0}, 12, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Vek::driverfw::SerialTransmissionDelay(c.line, c.characters), c.seconds, 1e-12)
            << c.line.baudRate << " " << c.line.dataBits << " " << c.line.stopBits << " " << c.line.parity;
    EXPECT_NEAR(Vek::driverfw::SerialTransmissionDelay({9600, 8, 0, 0}, 12), 0.0125, 1e-12);
}
} // namespace
