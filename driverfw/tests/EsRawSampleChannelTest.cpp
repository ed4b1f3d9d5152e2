#include "driverfw/channels/CDrvInputEsRawSamples.h"
#include "driverfw/tests/SonarTestDecoders.h"
#include "ipc/IpcBufferClient.h"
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

std::vector<uint8_t> Ramp(std::size_t n)
{
    std::vector<uint8_t> bytes(n);
    for (std::size_t k = 0; k < n; ++k)
        bytes[k] = uint8_t(k % 251);
    return bytes;
}

int Sum(const std::vector<uint8_t>& bytes, std::size_t n)
{
    int sum = 0;
    for (std::size_t k = 0; k < n && k < bytes.size(); ++k)
        sum += bytes[k];
    return sum;
}

class EsRawSampleChannelTest : public ::testing::Test
{
protected:
    void TearDown() override { definitions.DeleteAll(); }
    bool Write(CDrvInputEsRawSamples& channel)
    {
        EXPECT_TRUE(buffer.Lock());
        const bool written = channel.UpdateIpcBlock(buffer, Now());
        buffer.Unlock();
        return written;
    }
    std::vector<std::string> Read() { return ReadSonarBlocks(name); }

    CObsDefList definitions;
    std::string name = VekTest::unique("samples");
    CIpcBufferClient buffer{name.c_str(), 1};
};

TEST_F(EsRawSampleChannelTest, ChannelsByNumberWithTheirSamplesAndSampleWidthsOfEitherSign)
{
    Add(definitions, Obs(21, 4, 90, 0, -1, 0, "2"));
    Add(definitions, Obs(22, 4, 90, 0, -1, 0, "1"));
    Add(definitions, Obs(23, 4, 90, 0, -1, 0, "x"));
    CDrvInputEsRawSamples channel;
    ASSERT_TRUE(channel.OnCmdInit(definitions, buffer));
    definitions.DeleteAll();
    ASSERT_NE(channel.FindChannel(0), nullptr);
    EXPECT_EQ(channel.FindChannel(0)->definition.id, 23) << "the entry keeps its own copy";
    EXPECT_EQ(channel.FindChannel(2)->blockNumber, 3);

    RawSampleDecoder decoder;
    const std::vector<uint8_t> samples = Ramp(4000);
    decoder.channels = {SampleChannel{"1", 2000, 2, samples}, SampleChannel{"2", 2000, -2, samples},
                        SampleChannel{"7", 10, 2, samples}};
    ASSERT_TRUE(channel.UpdateFromDecoder(decoder));
    ASSERT_TRUE(Write(channel));
    const std::vector<std::string> lines = Read();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_NE(lines[0].find("type=100 capacity=1 records=1 record_size=256000"), std::string::npos)
        << lines[0];
    EXPECT_NE(
        lines[1].find("flag=2 time=0000-00-00T00:00:00.000 id=23 source=2 ints=0,0 values=0,0,0,0,0 sv=0.0 "
                      "rate=0.0 count=0 width=0"),
        std::string::npos)
        << "written though no ping reached it: " << lines[1];
    const std::string sum = " sum=" + std::to_string(Sum(samples, 4000));
    EXPECT_NE(lines[3].find("flag=2 time=2026-12-13T10:20:30.040 id=22 source=0 ints=5,6 values=1,2,3,4,5 "
                            "sv=1490.5 rate=20000.0 count=2000 width=2 scale=32767.0 flags=0x191 depth=42.5 "
                            "draft=1.25" +
                            sum),
              std::string::npos)
        << lines[3];
    EXPECT_NE(
        lines[5].find("id=21 source=0 ints=5,6 values=1,2,3,4,5 sv=1490.5 rate=20000.0 count=2000 width=-2 "),
        std::string::npos)
        << lines[5];
    EXPECT_NE(lines[5].find(sum), std::string::npos) << lines[5];
}

// A long ping grows its block once to exactly what it needs; a count and width whose product passes 32 bits
// are not written at all, and a count beyond the samples given copies only those samples.
TEST_F(EsRawSampleChannelTest, SampleLengthsGrowTheBlockAndNeverWrap)
{
    Add(definitions, Obs(31, 4, 90, 0, -1, 0, "1"));
    CDrvInputEsRawSamples channel;
    ASSERT_TRUE(channel.OnCmdInit(definitions, buffer));
    RawSampleDecoder decoder;
    const std::vector<uint8_t> samples = Ramp(400000);
    decoder.channels = {SampleChannel{"1", 200000, 2, samples}};
    channel.UpdateFromDecoder(decoder);
    ASSERT_TRUE(Write(channel));
    ASSERT_TRUE(buffer.Lock());
    EXPECT_EQ(buffer.GetBuffer().block_size(0), 400280u);
    buffer.Unlock();
    EXPECT_NE(Read()[1].find("count=200000 width=2"), std::string::npos);

    decoder.channels = {SampleChannel{"1", 1 << 30, 4, samples}};
    channel.UpdateFromDecoder(decoder);
    EXPECT_FALSE(Write(channel));
    decoder.channels = {SampleChannel{"1", -5, 4, samples}};
    channel.UpdateFromDecoder(decoder);
    EXPECT_TRUE(Write(channel)) << "a negative count writes the header without samples";

    decoder.channels = {SampleChannel{"1", 1000, 2, Ramp(100)}};
    channel.UpdateFromDecoder(decoder);
    ASSERT_TRUE(Write(channel));
    ASSERT_TRUE(buffer.Lock());
    EXPECT_EQ(buffer.GetBuffer().block_size(0), 400280u);
    const char* data = buffer.GetBuffer().block_data(0);
    EXPECT_EQ(uint8_t(data[280 + 99]), 99);
    EXPECT_EQ(uint8_t(data[280 + 100]), 100) << "beyond the samples given, the older ping's bytes stay";
    buffer.Unlock();
}
} // namespace
