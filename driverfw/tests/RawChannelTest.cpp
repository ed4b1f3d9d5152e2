#include "driverfw/channels/CDrvInputRaw.h"
#include "driverfw/tests/SonarTestDecoders.h"
#include "ipc/IpcBufferClient.h"
#include "testsupport/ListBuilders.h"
#include "testsupport/Programs.h"
#include "testsupport/ShmTestSupport.h"

#include <gtest/gtest.h>

#include <numeric>
#include <sstream>

namespace
{
using namespace ChannelTest;
using DbTest::Add;
using DbTest::Obs;
using Key = CDrvInputRaw::Key;

class RawChannelTest : public ::testing::Test
{
protected:
    void TearDown() override { definitions.DeleteAll(); }

    bool Write(CDrvInputRaw& channel, const std::set<Key>& keys)
    {
        EXPECT_TRUE(buffer.Lock());
        const bool written = channel.UpdateIpcBlocks(buffer, Now(), keys);
        buffer.Unlock();
        return written;
    }
    std::vector<std::string> Read() { return ReadSonarBlocks(name); }

    CObsDefList definitions;
    std::string name = VekTest::unique("raw");
    CIpcBufferClient buffer{name.c_str(), 1};
};

TEST_F(RawChannelTest, OneRingBlockPerDefinitionAndTheLastDefinitionOfAKeyIsWritten)
{
    Add(definitions, Obs(1, 5, 63));
    Add(definitions, Obs(2, 5, 96));
    Add(definitions, Obs(3, 5, 112));
    Add(definitions, Obs(4, 5, 63));
    Add(definitions, Obs(5, 5, 30));
    CDrvInputRaw channel;
    ASSERT_TRUE(channel.OnCmdInit(definitions, buffer, 65535, false));
    ASSERT_TRUE(buffer.Lock());
    Vek::MultiIPCBuffer& ipc = buffer.GetBuffer();
    ASSERT_EQ(ipc.block_count(), 4u);
    const std::pair<int, uint32_t> blocks[] = {{73, 25}, {110, 10}, {73, 25}, {73, 25}};
    for (uint32_t b = 0; b < 4; ++b)
    {
        EXPECT_EQ(ipc.block_type(b), blocks[b].first);
        EXPECT_EQ(ipc.capacity(b), blocks[b].second);
        EXPECT_EQ(ipc.record_size(b), 65535u);
    }
    buffer.Unlock();
    definitions.DeleteAll();
    ASSERT_NE(channel.GetEntry({5, 63}), nullptr);
    EXPECT_EQ(channel.GetEntry({5, 63})->definition.id, 4) << "the entry keeps its own copy";
    EXPECT_EQ(channel.GetEntry({5, 63})->blockNumber, 4);

    RawDecoder decoder;
    decoder.sources = {RawSource{"EM", 1, {1, 2, 3}}};
    const std::set<Key> keys = channel.UpdateFromDecoder(decoder);
    EXPECT_EQ(keys, (std::set<Key>{{5, 63}}));
    EXPECT_TRUE(Write(channel, keys));
    const std::vector<std::string> lines = Read();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_NE(lines[0].find("type=73 capacity=25 records=0"), std::string::npos) << lines[0];
    EXPECT_NE(lines[3].find("type=73 capacity=25 records=1"), std::string::npos) << lines[3];
    EXPECT_NE(lines[4].find("time=2026-12-13T09:15:30.250 id=4 flags=0x7 ids=3,14,100 ping=0 sv=0.0 rate=0.0 "
                            "size=3 sum=6"),
              std::string::npos)
        << lines[4];
}

TEST_F(RawChannelTest, ADatagramFindsItsEntryByKindAndName)
{
    Add(definitions, Obs(1, 2, 63, 0, -1, 0, "A"));
    Add(definitions, Obs(2, 2, 74));
    Add(definitions, Obs(3, 1, 63));
    Add(definitions, Obs(4, 1, 98, 0, -1, 0, "A"));
    Add(definitions, Obs(5, 1, 96));
    Add(definitions, Obs(6, 1, 112, 0, -1, 0, "B"));
    CDrvInputRaw channel;
    ASSERT_TRUE(channel.OnCmdInit(definitions, buffer, 1000, false));
    const struct
    {
        const char* source;
        int kind;
        int id; // 0: none
    } cases[] = {
        {"X", 1, 3}, {"A", 10, 3}, {"A", 2, 4}, {"B", 2, 0}, {"Z", 3, 5}, {"X", 4, 1},
        {"B", 8, 6}, {"b", 8, 0},  {"X", 9, 3}, {"X", 5, 0}, {"X", 6, 0}, {"X", 7, 0},
    };
    for (const auto& c : cases)
    {
        const sRawDataEntry* entry = channel.FindEntry(c.source, c.kind);
        EXPECT_EQ(entry ? entry->definition.id : 0, c.id) << c.source << " kind " << c.kind;
    }

    // Without the system's raw definition, a named entry takes only its own source.
    CDrvInputRaw named;
    definitions.DeleteAll();
    Add(definitions, Obs(1, 2, 63, 0, -1, 0, "A"));
    ASSERT_TRUE(named.OnCmdInit(definitions, buffer, 1000, false));
    EXPECT_EQ(named.FindEntry("B", 1), nullptr);
    EXPECT_NE(named.FindEntry("A", 1), nullptr);
    EXPECT_EQ(named.FindEntry("A", 4), nullptr) << "no side-scan definition in the system";

    CDrvInputRaw skipping;
    EXPECT_FALSE(skipping.OnCmdInit(definitions, buffer, 1000, true));
}

// A datagram larger than the ring's records grows them by a tenth more than needed; empty datagrams are a
// header.
TEST_F(RawChannelTest, RecordsGrowForLargeDatagramsAndTheFlagsSayWhatIsPresent)
{
    Add(definitions, Obs(7, 1, 63));
    CDrvInputRaw channel;
    ASSERT_TRUE(channel.OnCmdInit(definitions, buffer, 65535, false));
    RawDecoder decoder;
    std::vector<uint8_t> large(100000);
    for (std::size_t k = 0; k < large.size(); ++k)
        large[k] = uint8_t(k % 7);
    const int sum = std::accumulate(large.begin(), large.end(), 0);
    decoder.sources = {RawSource{"S", 9, large}};
    ASSERT_TRUE(Write(channel, channel.UpdateFromDecoder(decoder)));
    ASSERT_TRUE(buffer.Lock());
    EXPECT_EQ(buffer.GetBuffer().record_size(0), 110114u);
    buffer.Unlock();

    decoder.extras = true;
    decoder.sources = {RawSource{"S", 9, {}}};
    ASSERT_TRUE(Write(channel, channel.UpdateFromDecoder(decoder)));
    // A size without bytes behind it, or a negative one, is an empty datagram.
    decoder.sources = {RawSource{"S", 9, {}, true, -5}};
    ASSERT_TRUE(Write(channel, channel.UpdateFromDecoder(decoder)));

    const std::vector<std::string> lines = Read();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find("records=3 record_size=110114"), std::string::npos) << lines[0];
    EXPECT_NE(
        lines[1].find("flags=0x7 ids=3,14,100 ping=0 sv=0.0 rate=0.0 size=100000 sum=" + std::to_string(sum)),
        std::string::npos)
        << lines[1];
    EXPECT_NE(lines[2].find("flags=0x1df ids=3,14,100 ping=42 sv=1501.5 rate=12000.0 size=0 sum=0"),
              std::string::npos)
        << lines[2];
    EXPECT_NE(lines[3].find("size=0 sum=0"), std::string::npos) << lines[3];

    // Outside the hand-over's lock nothing is written.
    EXPECT_FALSE(channel.UpdateIpcBlocks(buffer, Now(), {{1, 63}}));
}
} // namespace
