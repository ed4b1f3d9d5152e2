#include "database/header/HdrList.h"
#include "database/lists/ObsDefList.h"
#include "driverfw/channels/CDrvInputSidescan.h"
#include "driverfw/tests/SonarTestDecoders.h"
#include "ipc/IpcBufferClient.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Synch.h"
#include "testsupport/ListBuilders.h"
#include "testsupport/Programs.h"
#include "testsupport/ShmTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
using namespace ChannelTest;
using DbTest::Add;
using DbTest::Obs;

constexpr int32_t SYSTEM = 6;
constexpr SYSTEMTIME PING_TIME{2026, 12, 0, 13, 12, 34, 56, 789};

class SidescanChannelTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        definitions.DeleteAll();
        headers.DeleteAll();
    }
    void Device(int32_t lines, int32_t channels, int32_t fixed = 0, float soundVelocity = 1465.0F)
    {
        const sH9201 record{SYSTEM, -1, fixed, soundVelocity, 1, 2, 0, -1, channels, lines};
        headers.AddRecord(173, sizeof record, &record, -1);
    }
    void Entry(int32_t number, int32_t id, int32_t side)
    {
        const sH920n entry{0, SYSTEM, number, id, 0, 0, 0, side, 0, 455.0F, 0, 0, 0};
        headers.AddRecord(174, sizeof entry, &entry, -1);
    }
    bool Init()
    {
        sObsDef definition = Obs(21, SYSTEM, 74, 0, -1, 0, "S");
        std::snprintf(definition.tag3, sizeof definition.tag3, "%s", tag.c_str());
        Add(definitions, definition);
        return channel.OnCmdInit(definitions, headers, buffer);
    }
    bool Write()
    {
        EXPECT_TRUE(buffer.Lock());
        const bool written = channel.UpdateIpcBlock(buffer, Now());
        buffer.Unlock();
        return written;
    }
    std::vector<std::string> Read() { return ReadSonarBlocks(name); }
    bool Signalled()
    {
        HANDLE waiter = CreateEventA(nullptr, TRUE, FALSE, ("EVT_SSS_UPDATE_" + tag).c_str());
        const bool set = WaitForSingleObject(waiter, 0) == WAIT_OBJECT_0;
        CloseHandle(waiter);
        return set;
    }
    const C6041SideScanChannelData& Data(std::size_t line, std::size_t channelIndex)
    {
        return *channel.GetLines().at(line).Channels.at(channelIndex);
    }

    CObsDefList definitions;
    CHdrList headers;
    std::string tag = VekTest::unique("ss").substr(0, 13);
    std::string name = VekTest::unique("sidescan");
    CIpcBufferClient buffer{name.c_str(), 1};
    CDrvInputSidescan channel;
};

TEST_F(SidescanChannelTest, PingOfTwoLinesIsReadBackFromTheBlock)
{
    Device(2, 2);
    Entry(0, 10, 0);
    Entry(1, 11, 1);
    ASSERT_TRUE(Init());
    SssDecoder decoder;
    decoder.channels = {
        {.number = 1,
         .side = 0,
         .ping = 7,
         .time = PING_TIME,
         .delay = 0.001,
         .soundVelocity = 1500.4,
         .samples = 1000},
        {.number = 2, .side = 1, .ping = 8, .time = PING_TIME, .delay = 0.002, .rate = 20000, .samples = 3},
        {.number = 3, .side = 0, .ping = 9, .samples = 5},
        {.number = 1, .side = 1, .updated = false},
    };
    ASSERT_TRUE(channel.UpdateFromDecoder(decoder, true));
    const C6041SideScanChannelData& first = Data(0, 0);
    EXPECT_EQ(first.DurationUs, 100000u);
    EXPECT_EQ(first.DelayUs, 1000u);
    EXPECT_EQ(first.RangeM, 75.75F);
    EXPECT_EQ(channel.GetLines()[0].SoundVelocity, 1500);
    ASSERT_TRUE(Write());
    EXPECT_TRUE(Signalled());

    // Channels that no ping filled keep the full zero samples of the set-up.
    const std::vector<std::string> expected = {
        "block 0 type=84 capacity=1 records=1 record_size=524492",
        "  time=2026-12-13T12:34:56.789 id=21 lines=2 size=524460 written=264358",
        "  line following=1 size=133152 type=4 version=2 tod=45296789 device=6 ping=7 line=1 flags=0 sv=1500 "
        "channels=2",
        "    ch=0 count=1000 delay=1000 duration=100000 a=10.0 range=75.75 b=9.0 tag=0 first=0 last=999 "
        "sum=499500",
        "    ch=1 count=65535 delay=0 duration=0 a=0.0 range=0.0 b=0.0 tag=0 first=0 last=0 sum=0",
        "  line following=0 size=131158 type=4 version=2 tod=45296789 device=6 ping=8 line=2 flags=0 sv=1500 "
        "channels=2",
        "    ch=0 count=65535 delay=0 duration=0 a=0.0 range=0.0 b=0.0 tag=0 first=0 last=0 sum=0",
        "    ch=1 count=3 delay=2000 duration=150 a=10.25 range=1.6124999523162842 b=9.25 tag=0 first=1000 "
        "last=1002 "
        "sum=3003",
    };
    EXPECT_EQ(Read(), expected);
}

TEST_F(SidescanChannelTest, ChannelValuesThatDoNotFitAreMended)
{
    // The table lists a third entry that the device's channel count does not give the line.
    Device(1, 2);
    Entry(0, 10, 0);
    Entry(1, 11, 1);
    Entry(2, 12, 0);
    ASSERT_TRUE(Init());
    const struct
    {
        const char* what;
        SssChannel in;
        bool updated;
        uint32_t delayUs;
        uint32_t durationUs;
        float rangeM;
    } cases[] = {
        {"sample rate 0", {.id = 10, .delay = 0.001, .rate = 0, .samples = 100}, true, 1000, 0, 0.75F},
        {"range past 32 bits",
         {.id = 11, .delay = 2.0, .rate = 100, .samples = 1000},
         true,
         2000000,
         10000000,
         9000.0F},
        {"negative delay", {.id = 10, .delay = -0.5, .rate = 1000, .samples = 10}, true, 0, 10000, 7.5F},
        {"table entry beyond the channel count", {.id = 12, .delay = 0.001, .samples = 10}, false, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        SssDecoder decoder;
        decoder.channels = {c.in};
        EXPECT_EQ(channel.UpdateFromDecoder(decoder, false), c.updated) << c.what;
        if (!c.updated)
            continue;
        const C6041SideScanChannelData& data = Data(0, std::size_t(c.in.id - 10));
        EXPECT_EQ(data.DelayUs, c.delayUs) << c.what;
        EXPECT_EQ(data.DurationUs, c.durationUs) << c.what;
        EXPECT_EQ(data.RangeM, c.rangeM) << c.what;
    }
}

TEST_F(SidescanChannelTest, FixedSoundVelocityOfTheDevice)
{
    Device(1, 2, 1, 1480.6F);
    Entry(0, 10, 0);
    Entry(1, 11, 1);
    ASSERT_TRUE(Init());
    SssDecoder decoder;
    decoder.channels = {{.side = 1, .delay = 0.002, .soundVelocity = 1400, .samples = 10}};
    ASSERT_TRUE(channel.UpdateFromDecoder(decoder, true));
    EXPECT_EQ(decoder.soundVelocityCalls, 0);
    EXPECT_EQ(channel.GetLines()[0].SoundVelocity, 1481);
    EXPECT_EQ(Data(0, 1).RangeM, 2.2215F);
}

TEST_F(SidescanChannelTest, FloatSamplesGrowTheBlockToWhatTheLineNeeds)
{
    Device(1, 1);
    Entry(0, 10, 0);
    ASSERT_TRUE(Init());
    EXPECT_EQ(channel.GetHeader().blockSize, 8 + 32 + 25 + 2 * 65535);
    SssFloatDecoder decoder;
    // More floats than the channel states: the record counts what it holds.
    decoder.extra = 5;
    decoder.channels = {{.time = PING_TIME, .samples = 40000}};
    ASSERT_TRUE(channel.UpdateFromDecoder(decoder, true));
    ASSERT_TRUE(Write());
    const int length = 32 + 8 + 32 + 25 + 4 * 40005;
    EXPECT_EQ(channel.GetHeader().blockSize, length);
    const std::vector<std::string> lines = Read();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "block 0 type=84 capacity=1 records=1 record_size=" + std::to_string(length));
    EXPECT_EQ(lines[1], "  time=2026-12-13T12:34:56.789 id=21 lines=1 size=" + std::to_string(length) +
                            " written=" + std::to_string(length));
    EXPECT_EQ(lines[3],
              "    ch=0 count=40005 delay=0 duration=4000000 a=10.0 range=3000.0 b=9.0 tag=2 first=0.5 "
              "last=40004.5 sum=800200012.5");
}

TEST_F(SidescanChannelTest, UnsignedSamplesReachTheBlock)
{
    Device(1, 1);
    Entry(0, 10, 0);
    ASSERT_TRUE(Init());
    SssInt32Decoder decoder;
    decoder.channels = {{.time = PING_TIME, .samples = 3}};
    ASSERT_TRUE(channel.UpdateFromDecoder(decoder, true));
    ASSERT_TRUE(Write());
    const std::vector<std::string> lines = Read();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[3].find("count=3 "), std::string::npos) << lines[3];
    EXPECT_NE(lines[3].find(" tag=1 first=4000000000 last=4000000002 sum=12000000003"), std::string::npos)
        << lines[3];
}

TEST_F(SidescanChannelTest, NoSidescanDefinitionNoBlock)
{
    Device(1, 2);
    Add(definitions, Obs(21, SYSTEM, 54, 0, -1, 0, "S"));
    EXPECT_FALSE(channel.OnCmdInit(definitions, headers, buffer));
    EXPECT_EQ(channel.GetBlockNumber(), 0);
    EXPECT_FALSE(Write());
}
} // namespace
