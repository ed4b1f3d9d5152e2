#include "core/time/TimeConversions.h"
#include "database/tests/ListBuilders.h"
#include "driverfw/channels/CDrvInputAdcp.h"
#include "driverfw/channels/CDrvInputSinglebeam.h"
#include "driverfw/tests/SonarTestDecoders.h"
#include "ipc/IpcBufferClient.h"
#include "platform/tests/ShmTestSupport.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Synch.h"
#include "testsupport/Programs.h"

#include <gtest/gtest.h>

#include <sstream>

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
    std::vector<std::string> Read()
    {
        std::vector<std::string> lines;
        std::istringstream in(
            Vek::TestSupport::run_python(VEK_SOURCE_DIR "/driverfw/tests/read_sonar_blocks.py", {name}));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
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
} // namespace
