#include "database/lists/ObsDefList.h"
#include "driverfw/channels/CDrvInputTargetObs.h"
#include "driverfw/tests/SonarTestDecoders.h"
#include "ipc/IpcBufferClient.h"
#include "testsupport/ListBuilders.h"
#include "testsupport/ShmTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace ChannelTest;
using DbTest::Add;
using DbTest::Obs;

constexpr SYSTEMTIME RECEIVED{2026, 12, 0, 14, 3, 4, 5, 600};

class TargetChannelTest : public ::testing::Test
{
protected:
    void TearDown() override { definitions.DeleteAll(); }
    bool Write()
    {
        EXPECT_TRUE(buffer.Lock());
        const bool written = channel.UpdateIpcBlock(buffer, RECEIVED, latest);
        buffer.Unlock();
        return written;
    }
    const Vek::Target::CAttributes<int>& Collected(int id)
    {
        return channel.GetCollectedTargets().at(id).attributes;
    }

    CObsDefList definitions;
    std::string name = VekTest::unique("targets");
    CIpcBufferClient buffer{name.c_str(), 1};
    CDrvInputTargetObs channel;
    SYSTEMTIME latest{};
};

TEST_F(TargetChannelTest, ReportsBeforeAWriteAreMergedAndReadBack)
{
    Add(definitions, Obs(30, 2, 50, 0, -1, 0, "S"));
    Add(definitions, Obs(31, 2, 79, 0, -1, 0, "ARPA"));
    Add(definitions, Obs(32, 2, 78, 0, -1, 0, "AIS"));
    ASSERT_TRUE(channel.OnCmdInit(definitions, buffer));

    TargetDecoder decoder;
    decoder.targets = {{.id = 7, .name = "SEVEN", .type = 1, .heading = 90, .roll = 1.5}};
    ASSERT_TRUE(channel.UpdateFromDecoder(decoder));
    // A later report without a heading keeps the heading reported before.
    decoder.targets = {{.id = 9, .name = "NINE", .type = 2, .flag204 = true},
                       {.id = 7, .name = "SEVEN", .type = 1}};
    ASSERT_TRUE(channel.UpdateFromDecoder(decoder));
    EXPECT_EQ(std::get<double>(Collected(7).Get(3)), 90.0);
    decoder.targets = {{.id = 7, .name = "SEVEN", .type = 1, .heading = 45}};
    ASSERT_TRUE(channel.UpdateFromDecoder(decoder));
    EXPECT_EQ(std::get<double>(Collected(7).Get(3)), 45.0);
    EXPECT_FALSE(Collected(7).Has(204));
    EXPECT_THROW(Collected(9).Get(3), Vek::Target::CAttributes<int>::bad_attribute);

    // No report leaves both sets as they are.
    decoder.targets.clear();
    EXPECT_FALSE(channel.UpdateFromDecoder(decoder));
    EXPECT_EQ(channel.GetCurrentTargets().size(), 1u);
    EXPECT_EQ(channel.GetCollectedTargets().size(), 2u);

    ASSERT_TRUE(Write());
    EXPECT_TRUE(channel.GetCollectedTargets().empty());
    EXPECT_EQ(latest.wSecond, 5);
    const std::vector<std::string> expected = {
        "block 0 type=89 capacity=1 records=1 record_size=131100",
        "  time=2026-12-14T03:04:05.600 id=31 count=2 reserved=0 length=151",
        "target id=7 kind=12 size=79 3:45.0 100:'SEVEN' 350:7.1 351:7.2 352:7.3 353:7.4 354:1.5",
        "target id=9 kind=14 size=64 100:'NINE' 204:True 205:False 350:9.1 351:9.2 352:9.3 353:9.4",
    };
    EXPECT_EQ(ReadSonarBlocks(name), expected);
    EXPECT_FALSE(Write());
}

TEST_F(TargetChannelTest, WithoutTargetDefinitionTheReportsAreDropped)
{
    Add(definitions, Obs(30, 2, 50, 0, -1, 0, "S"));
    EXPECT_FALSE(channel.OnCmdInit(definitions, buffer));
    TargetDecoder decoder;
    decoder.targets = {{.id = 7, .name = "SEVEN"}};
    ASSERT_TRUE(channel.UpdateFromDecoder(decoder));
    EXPECT_EQ(channel.GetCurrentTargets().at(7).kind, 13);
    EXPECT_FALSE(Write());
    EXPECT_TRUE(channel.GetCollectedTargets().empty());
}
} // namespace
