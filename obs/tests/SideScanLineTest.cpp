/*
 * Pins the byte layout of a side scan line and the way a device description is put together from
 * header records. In the line tests, TwoChannelLine() supplies known values, Written() turns a
 * line into bytes, and fields are checked at fixed offsets or the bytes are read into another line
 * and written again. A block is a 32-byte header followed by the channel records, each with 25
 * bytes before its samples in version 2 and 24 in version 1. The device tests fill a header list
 * first, then call Load and look at the resulting header, channels and names.
 */
#include "database/header/HdrList.h"
#include "obs/sidescan/C6041SideScanDevice.h"
#include "obs/sidescan/C6041SideScanLine.h"
#include "obs/tests/RecordFields.h"
#include "testsupport/Hex.h"
#include "testsupport/Programs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

using Vek::obs::test::FieldAt;

// The buffer has exactly the size GetWriteSize() announces, so a writer that disagrees with it
// fails here. EXPECT is used because a gtest ASSERT cannot return from a function that has a
// result.
Bytes Written(C6041SideScanLine& line)
{
    Bytes bytes(line.GetWriteSize());
    EXPECT_EQ(line.Write(bytes), bytes.size());
    return bytes;
}

// Two channels of three samples with values that tell channel and sample apart.
C6041SideScanLine TwoChannelLine()
{
    C6041SideScanLine line;
    // Each channel gets room for three samples and three second samples, which the loop below
    // fills by index.
    line.CreateChannels(2, 3);
    line.TimeOfDayMs = 45296789;
    line.DeviceId = 17;
    line.PingNumber = 4242;
    line.LineNumber = 1;
    line.SoundVelocity = 1500;
    for (uint16_t c = 0; c < 2; ++c)
    {
        C6041SideScanChannelData& data = *line.Channels[c];
        // The delay differs by 1 us between the channels, so a record written from the wrong
        // channel shows up.
        data.DelayUs = 1000u + c;
        data.DurationUs = 100000;
        // The float values here are exact in binary, so tests can compare them with EXPECT_EQ.
        data.ValueA = 0.5F;
        data.RangeM = 75.75F;
        data.ValueB = -2.0F;
        for (uint16_t k = 0; k < 3; ++k)
        {
            // Sample k of channel c is 100 * c + k, and its second sample is the negative: the
            // last of channel 1 are 102 and -102.
            data.Samples[k] = static_cast<WORD>(100 * c + k);
            data.SecondSamples[k] = static_cast<int16_t>(-(100 * c + k));
        }
    }
    return line;
}

// A new line starts as version 2, the second field of the header; apart from the first two fields
// the header is zero.
TEST(SideScanLineTest, NewLineIsHeaderOnly)
{
    C6041SideScanLine line;
    const Bytes bytes = Written(line);
    ASSERT_EQ(bytes.size(), 32u);
    EXPECT_EQ(FieldAt<uint16_t>(bytes, 0), 4);
    EXPECT_EQ(FieldAt<uint16_t>(bytes, 2), 2);
    for (std::size_t offset = 4; offset < 32; ++offset)
        EXPECT_EQ(bytes[offset], 0) << offset;
}

TEST(SideScanLineTest, TwoChannelsOfThreeSamplesInTheLayout)
{
    C6041SideScanLine line = TwoChannelLine();
    const Bytes bytes = Written(line);
    // 32 bytes of header plus two records of 25 + 3 * 2 = 31 bytes.
    ASSERT_EQ(bytes.size(), 94u);
    EXPECT_EQ(FieldAt<uint32_t>(bytes, 4), 45296789u);
    EXPECT_EQ(FieldAt<uint32_t>(bytes, 12), 17u);
    EXPECT_EQ(FieldAt<uint32_t>(bytes, 16), 4242u);
    EXPECT_EQ(FieldAt<uint16_t>(bytes, 20), 1);
    EXPECT_EQ(FieldAt<uint16_t>(bytes, 28), 1500);
    EXPECT_EQ(FieldAt<uint16_t>(bytes, 30), 2);
    // The second channel record starts at 32 + 31.
    EXPECT_EQ(FieldAt<uint16_t>(bytes, 63), 1);
    EXPECT_EQ(FieldAt<uint16_t>(bytes, 65), 3);
    EXPECT_EQ(FieldAt<uint32_t>(bytes, 67), 1001u);
    EXPECT_EQ(FieldAt<float>(bytes, 79), 75.75F);
    // 87 is 63 + 24, the encoding tag of the second record, where 0 stands for 16-bit samples. The
    // samples begin one byte later, so the third is at 63 + 25 + 4 = 92.
    EXPECT_EQ(bytes[87], 0);
    EXPECT_EQ(FieldAt<uint16_t>(bytes, 92), 102);
}

TEST(SideScanLineTest, FlagBitOneWritesEverySecondSampleArray)
{
    C6041SideScanLine line = TwoChannelLine();
    // The channel's own field does not add the array; the size stays at 94 until the line's flag
    // is set.
    line.Channels[0]->HasSecondSamples = 1;
    EXPECT_EQ(Written(line).size(), 94u);

    line.Flags = 2;
    const Bytes bytes = Written(line);
    // The flag adds 3 * 2 bytes to both channels, also to channel 1, whose HasSecondSamples was
    // not set here.
    ASSERT_EQ(bytes.size(), 94u + 2 * 6);
    EXPECT_EQ(FieldAt<int16_t>(bytes, 32 + 25 + 6), 0);
    // The first record now takes 25 + 6 + 6 = 37 bytes. In the second, the array follows the 6
    // bytes of samples, and 4 bytes further on is its third value.
    EXPECT_EQ(FieldAt<int16_t>(bytes, 32 + 37 + 25 + 6 + 4), -102);
}

TEST(SideScanLineTest, FloatAmplitudesReplaceTheWordSamples)
{
    C6041SideScanLine line = TwoChannelLine();
    // 3e38 is close to the largest float, so it would not survive a detour through an integer
    // type.
    const std::vector<float> floats = {1.5F, -2.25F, 3e38F};
    line.Channels[1]->SetSamplesFloat(floats);
    EXPECT_EQ(line.Channels[1]->GetWriteSize(2), 37u);
    const Bytes bytes = Written(line);
    // Only channel 1 grows: 25 + 3 * 4 = 37 bytes, with tag 2 for floats. Channel 0 keeps its 31
    // bytes of 16-bit samples, as the encoding is chosen per channel.
    ASSERT_EQ(bytes.size(), 32u + 31 + 37);
    EXPECT_EQ(bytes[63 + 24], 2);
    EXPECT_EQ(FieldAt<float>(bytes, 63 + 25 + 8), 3e38F);
}

TEST(SideScanLineTest, ReadGivesBackWhatWasWritten)
{
    const std::vector<float> floats = {7.0F, 8.5F};
    C6041SideScanLine line = TwoChannelLine();
    line.Flags = 2;
    // Two floats replace three samples, and SampleCount follows to 2, as the check after reading
    // shows.
    line.Channels[1]->SetSamplesFloat(floats);
    const Bytes bytes = Written(line);

    C6041SideScanLine read;
    ASSERT_TRUE(read.Read(bytes));
    ASSERT_EQ(read.Channels.size(), 2u);
    EXPECT_EQ(read.PingNumber, 4242u);
    EXPECT_EQ(read.Channels[0]->Samples[2], 2);
    EXPECT_EQ(read.Channels[0]->SecondSamples[1], -1);
    ASSERT_TRUE(read.Channels[1]->Amplitudes);
    EXPECT_EQ(read.Channels[1]->SampleCount, 2);
    EXPECT_EQ(read.Channels[1]->Amplitudes->GetAt(1), 8.5);
    // Comparing the rewritten bytes also covers the header and channel fields that are not checked
    // one by one.
    EXPECT_EQ(Written(read), bytes);
}

TEST(SideScanLineTest, ReadOfWordSamplesDropsAnOlderContainer)
{
    C6041SideScanLine line = TwoChannelLine();
    const Bytes bytes = Written(line);
    C6041SideScanLine read = TwoChannelLine();
    // When a container is present it is written in place of the 16-bit samples. If Read left this
    // one standing, the line would write 9.0 instead of what it had just read.
    read.Channels[0]->SetSamplesFloat(std::vector<float>{9.0F});
    ASSERT_TRUE(read.Read(bytes));
    EXPECT_FALSE(read.Channels[0]->Amplitudes);
    EXPECT_EQ(Written(read), bytes);
}

TEST(SideScanLineTest, BadBlocksAreRefused)
{
    C6041SideScanLine line = TwoChannelLine();
    const Bytes good = Written(line);
    Bytes unknownTag = good;
    // The tags in use are 0 for 16-bit, 1 for unsigned 32-bit and 2 for float samples.
    unknownTag[32 + 24] = 3;
    Bytes hugeCount = good;
    // This is the low byte of the first channel's sample count, which turns 3 into 255. Those
    // samples alone need 510 bytes, far more than the whole block has.
    hugeCount[32 + 2] = 0xFF;
    const struct
    {
        const char* what;
        Bytes block;
    } cases[] = {
        {"shorter than the header", Bytes(good.begin(), good.begin() + 31)},
        {"last sample cut", Bytes(good.begin(), good.end() - 1)},
        {"unknown sample encoding", unknownTag},
        {"sample count past the block", hugeCount},
    };
    for (const auto& c : cases)
    {
        C6041SideScanLine read;
        EXPECT_FALSE(read.Read(c.block)) << c.what;
    }
}

// The count must be checked against the block before the line is changed. Three records need 32 +
// 3 * 25 = 107 bytes and the block has 82, so Read refuses and the line keeps its two channels
// with their samples.
TEST(SideScanLineTest, ChannelCountPastTheBlockMakesNoChannels)
{
    C6041SideScanLine empty;
    empty.CreateChannels(2, 0);
    Bytes block = Written(empty);
    ASSERT_EQ(block.size(), 32u + 2 * 25) << "two version-2 records without samples";
    C6041SideScanLine line = TwoChannelLine();
    for (const uint16_t count : {uint16_t{3}, uint16_t{0xFFFF}})
    {
        // The channel count is the 16-bit field at offset 30 of the header.
        std::memcpy(block.data() + 30, &count, sizeof count);
        EXPECT_FALSE(line.Read(block)) << count;
        ASSERT_EQ(line.Channels.size(), 2u) << count << ": the channels stay as they were";
        EXPECT_EQ(line.Channels[0]->SampleCount, 3) << count;
    }
    block[30] = 2;
    block[31] = 0;
    EXPECT_TRUE(line.Read(block)) << "the same records under a count that fits";
}

TEST(SideScanLineTest, UnsignedAmplitudesAreKept)
{
    C6041SideScanLine line = TwoChannelLine();
    // 70000 does not fit in 16 bits, and 4294967295 is the largest uint32_t. GetAt returns it
    // unchanged, which a float could not hold.
    const std::vector<uint32_t> wide = {0, 70000, 4294967295u};
    line.Channels[0]->SetSamplesInt32(wide);
    const Bytes bytes = Written(line);
    EXPECT_EQ(bytes[32 + 24], 1);
    C6041SideScanLine read;
    ASSERT_TRUE(read.Read(bytes));
    ASSERT_TRUE(read.Channels[0]->Amplitudes);
    EXPECT_EQ(read.Channels[0]->Amplitudes->GetAt(2), 4294967295.0);
    // A copied line must bring its containers along, not just the 16-bit samples.
    const C6041SideScanLine copy(read);
    EXPECT_EQ(copy.Channels[0]->Amplitudes->GetAt(1), 70000.0);
    EXPECT_EQ(Written(read), bytes);
}

// SetAt only replaces existing values: the failed call at index 2 leaves the count at 2.
TEST(SideScanLineTest, AmplitudeSetAtRefusesAnIndexPastTheEnd)
{
    C6041SidescanAmplitudeFloat floats(std::vector<float>{1.0F, 2.0F});
    floats.SetAt(1, 5.0);
    EXPECT_EQ(floats.GetAt(1), 5.0);
    EXPECT_THROW(floats.SetAt(2, 1.0), std::out_of_range);
    EXPECT_EQ(floats.GetCount(), 2u);
}

// The same lines built by Python's struct, independently of the writer: written byte for byte alike, and
// read back from those bytes to the same bytes.
TEST(SideScanLineTest, LinesMatchTheStructReference)
{
    const std::vector<float> floats = {1.5F, -2.25F, 3e38F};
    const std::vector<uint32_t> wide = {0, 70000, 4294967295u};
    for (const std::string name : {"v1", "v1-second", "v2", "v2-second", "v2-float", "v2-float-second",
                                   "v2-unsigned", "v2-unsigned-second"})
    {
        // The case name chooses version, second samples and encoding, and the same name goes to
        // the script, so both sides must read it alike. Only channel 1 gets a container, so the
        // v2-float and v2-unsigned cases mix two encodings in one line.
        C6041SideScanLine line = TwoChannelLine();
        line.Version = name.starts_with("v1") ? 1 : 2;
        line.Flags = name.ends_with("-second") ? 2 : 0;
        if (name.starts_with("v2-float"))
            line.Channels[1]->SetSamplesFloat(floats);
        if (name.starts_with("v2-unsigned"))
            line.Channels[1]->SetSamplesInt32(wide);
        const std::string expected =
            Vek::TestSupport::run_python(VEK_SOURCE_DIR "/obs/tests/build_sidescan_lines.py", {name});
        // The script ends its hex text with a newline, so one is added here, and it is cut off
        // again below before decoding.
        EXPECT_EQ(Vek::TestSupport::hex(Written(line)) + "\n", expected) << name;

        const std::string raw = Vek::TestSupport::unhex(expected.substr(0, expected.size() - 1));
        const Bytes reference(raw.begin(), raw.end());
        C6041SideScanLine read;
        ASSERT_TRUE(read.Read(reference)) << name;
        EXPECT_EQ(Written(read), reference) << name;
    }
}

TEST(SideScanLineTest, HeaderWithoutChannelsReadsAsNoChannels)
{
    C6041SideScanLine line = TwoChannelLine();
    Bytes bytes = Written(line);
    // Only the count is cleared; the two records still follow the header. Read accepts the surplus
    // bytes and drops the channels the line had before.
    bytes[30] = bytes[31] = 0;
    ASSERT_TRUE(line.Read(bytes));
    EXPECT_TRUE(line.Channels.empty());
    EXPECT_EQ(line.PingNumber, 4242u);
}

TEST(SideScanLineTest, VersionOneLineIsWrittenInItsOwnLayout)
{
    // A version-1 channel record has no encoding tag.
    Bytes block(32 + 24 + 4);
    const uint16_t header[] = {4, 1};
    std::memcpy(block.data(), header, sizeof header);
    // One channel with two samples, whose low bytes 7 and 9 are set at offsets 56 and 58.
    block[30] = 1;
    block[32 + 2] = 2;
    block[32 + 24] = 7;
    block[32 + 26] = 9;
    C6041SideScanLine line;
    ASSERT_TRUE(line.Read(block));
    EXPECT_EQ(line.Channels[0]->Samples[1], 9);
    // Read must keep version 1 in the line. Written as version 2, the record would gain its tag
    // byte and the block would be 61 bytes long.
    EXPECT_EQ(line.GetWriteSize(), block.size());
    EXPECT_EQ(Written(line), block);
}

TEST(SideScanLineTest, CopyKeepsEachChannelsOwnSampleCount)
{
    C6041SideScanLine line = TwoChannelLine();
    // Count and storage are cut together. With 1 and 3 samples in the two channels, a copy that
    // applied one count to the whole line would be noticed.
    line.Channels[0]->SampleCount = 1;
    line.Channels[0]->Samples.SetSize(1);
    line.Channels[1]->SetSamplesFloat(std::vector<float>{4.0F, 5.0F, 6.0F});
    const C6041SideScanLine copy(line);
    ASSERT_EQ(copy.Channels.size(), 2u);
    EXPECT_EQ(copy.Channels[0]->SampleCount, 1);
    EXPECT_EQ(copy.Channels[0]->Samples.GetSize(), 1);
    EXPECT_EQ(copy.Channels[1]->SampleCount, 3);
    ASSERT_TRUE(copy.Channels[1]->Amplitudes);
    // The copy owns a container of its own, so changing one line leaves the other as it is.
    EXPECT_NE(copy.Channels[1]->Amplitudes.get(), line.Channels[1]->Amplitudes.get());
    EXPECT_EQ(copy.Channels[1]->Amplitudes->GetAt(2), 6.0);
}

// Provides a header list for Load to read. Tests add device and channel records in any number, and
// the two are linked only by the device id, so a device may announce more channels than it has
// records. The list is emptied after each test.
class SideScanDeviceTest : public ::testing::Test
{
protected:
    void TearDown() override { headers.DeleteAll(); }
    void AddDevice(int32_t id, int32_t channels, float soundVelocity)
    {
        sH9201 record{id, -1, 1, soundVelocity, 1, 2, 0, -1, channels, 2};
        headers.AddRecord(173, sizeof record, &record, -1);
    }
    void AddChannel(int32_t device, int32_t number, int32_t id, int32_t side)
    {
        sH920n entry{0, device, number, id, 0, 0, 0, side, 0, 100.9F, 0, 0, 0};
        headers.AddRecord(174, sizeof entry, &entry, -1);
    }
    CHdrList headers;
};

TEST_F(SideScanDeviceTest, DeviceRecordsGiveHeaderAndTheDevicesOwnChannels)
{
    AddDevice(9, 2, 1480.6F);
    AddDevice(17, 3, 1465.0F);
    AddChannel(17, 0, 4, 0);
    AddChannel(9, 0, 5, 0);
    AddChannel(17, 1, 5, 1);
    C6041SideScanDevice device;
    // Device 17 announces three channels but has records for two. GetChannelCount() gives the
    // announced number, Channels holds the ones found. Id 5 also exists under device 9, and that
    // record must not be picked up.
    ASSERT_TRUE(device.Load(31, 17, &headers));
    EXPECT_EQ(device.ObservationValue, 31);
    EXPECT_EQ(device.GetChannelCount(), 3);
    ASSERT_EQ(device.Channels.size(), 2u);
    EXPECT_EQ(device.FindChannelById(5, 5), 1);
    EXPECT_EQ(device.FindChannelBySide(1), 1);
    EXPECT_EQ(device.FindChannelBySide(2), -1);

    // The line takes the device's channel numbers only when their counts agree.
    C6041SideScanLine line;
    line.CreateChannels(2, 0);
    // The line has two channels and the device announces three, so the numbers are not taken over.
    // Device id and sound velocity are set all the same, despite the false result.
    EXPECT_FALSE(line.AssignDevice(&device, 0));
    EXPECT_EQ(line.DeviceId, 17u);
    EXPECT_EQ(line.SoundVelocity, 1465);
    // Device 9 announces two channels, as many as the line has, but only one record exists, and
    // that is refused too. The velocity 1480.6 is rounded to 1481, not cut.
    ASSERT_TRUE(device.Load(0, 9, &headers));
    line.Channels[0]->Number = 5;
    EXPECT_FALSE(line.AssignDevice(&device, 1));
    EXPECT_EQ(line.SoundVelocity, 1481);
    EXPECT_EQ(line.Channels[0]->Number, 5);
}

TEST_F(SideScanDeviceTest, ListedSidescanIdGetsTheDefaultPortAndStarboard)
{
    const int32_t ids[] = {3, 12};
    for (int32_t id : ids)
        headers.AddRecord(155, sizeof id, &id, -1);
    C6041SideScanDevice device;
    // Id 12 has no device record, only an entry in record 155, so Load builds a default device
    // with two channels. Id 13 is in neither, and Load fails.
    ASSERT_TRUE(device.Load(1, 12, &headers));
    EXPECT_EQ(device.IsDefault, 1);
    EXPECT_EQ(device.Header.fixedSoundVelocity, 1465.0F);
    ASSERT_EQ(device.Channels.size(), 2u);
    EXPECT_EQ(device.Channels[1].side, 1);
    EXPECT_EQ(device.Channels[1].frequency, 455.0F);
    EXPECT_FALSE(device.Load(1, 13, &headers));
}

TEST_F(SideScanDeviceTest, MultibeamWithSnippetsIsAnIntensityBeamSeries)
{
    // The records are filled by byte offset in zeroed buffers, so fields that are not set read as
    // 0.
    std::vector<uint8_t> multibeam(static_cast<std::size_t>(FixedRecordSize(220)));
    const int32_t system = 40, node = 6, fixed = 1;
    const float soundVelocity = 1502.0F, value = 2.5F;
    std::memcpy(&multibeam[4], &system, 4);
    std::memcpy(&multibeam[32], &node, 4);
    std::memcpy(&multibeam[48], &value, 4);
    std::memcpy(&multibeam[76], &fixed, 4);
    std::memcpy(&multibeam[80], &soundVelocity, 4);
    headers.AddRecord(220, static_cast<int>(multibeam.size()), multibeam.data(), -1);
    std::vector<uint8_t> snippets(static_cast<std::size_t>(FixedRecordSize(243)));
    std::memcpy(&snippets[4], &system, 4);
    headers.AddRecord(243, static_cast<int>(snippets.size()), snippets.data(), -1);
    std::vector<uint8_t> variableNode(static_cast<std::size_t>(FixedRecordSize(201)));
    const int32_t nodeNumber = 77;
    // Record 201 ties node 6 to the number 77. The device header takes the 77, while the channels
    // keep the 6.
    std::memcpy(&variableNode[0], &nodeNumber, 4);
    std::memcpy(&variableNode[4], &node, 4);
    headers.AddRecord(201, static_cast<int>(variableNode.size()), variableNode.data(), -1);

    C6041SideScanDevice device;
    ASSERT_TRUE(device.Load(5, system, &headers));
    EXPECT_EQ(device.IsBeamSeries, 1);
    // For a beam series the 5 passed to Load is not kept.
    EXPECT_EQ(device.ObservationValue, 0);
    EXPECT_EQ(device.Header.nodeNumber, 77);
    EXPECT_EQ(device.Header.fixedSoundVelocitySwitch, 1);
    EXPECT_EQ(device.Header.fixedSoundVelocity, 1502.0F);
    ASSERT_EQ(device.Channels.size(), 2u);
    EXPECT_EQ(device.Channels[1].node, node);
    EXPECT_EQ(device.Channels[1].value5, 2.5F);
    EXPECT_EQ(device.Channels[1].frequency, 300.0F);
}
TEST_F(SideScanDeviceTest, ChannelNamesTellDefinedFromDefaultChannels)
{
    AddDevice(9, 1, 1500.0F);
    AddChannel(9, 0, 4, 0);
    C6041SideScanDevice device;
    ASSERT_TRUE(device.Load(1, 9, &headers));
    // The frequency in the record is 100.9 and is cut to whole kHz. An index without a channel
    // gives an empty text.
    EXPECT_STREQ(device.GetChannelName(0, false), "Ch1 100 KHz Port");
    EXPECT_STREQ(device.GetChannelName(0, true), "Ch1 100 KHz Prt");
    EXPECT_STREQ(device.GetChannelName(1, false), "");

    device.SetDefaults(1, 1);
    // The flag is set by hand here. It switches the name to the form "Chan 2" without a frequency,
    // although the channel has one.
    device.IsDefault = 1;
    ASSERT_EQ(device.Channels.size(), 2u);
    EXPECT_EQ(device.Channels[0].frequency, 240.0F);
    EXPECT_EQ(device.Header.brand, 1);
    EXPECT_STREQ(device.GetChannelName(1, false), "Chan 2 Starboard");
    device.SetDefaults(0, 1);
    EXPECT_TRUE(device.Channels.empty());
}

TEST(SideScanDeviceTexts, NamesAndSetUpLists)
{
    const struct
    {
        CString got;
        const char* expected;
    } rows[] = {
        {C6041SideScanDevice::GetBrandName(5), "EG&G"},
        {C6041SideScanDevice::GetBrandName(9), "Invalid Brand"},
        {C6041SideScanDevice::GetModelName(2, 9), "Klein Ma-x view 600"},
        {C6041SideScanDevice::GetModelName(2, 10), "Not Specified"},
        {C6041SideScanDevice::GetModelName(0, 0), "Not Specified"},
        {C6041SideScanDevice::GetSideText(3, true), "Bwd"},
        {C6041SideScanDevice::GetSideText(4, false), ""},
    };
    for (const auto& row : rows)
        EXPECT_STREQ(row.got, row.expected);
    // Indexed by brand. Brand 0 and the out-of-range 9 both count -1, but their model lists
    // differ: brand 0 gives a single entry with value -1, brand 9 an empty list.
    const int counts[] = {-1, 3, 10, 1, 1, 2, 4, 1, 3, -1};
    for (int brand = 0; brand <= 9; ++brand)
        EXPECT_EQ(C6041SideScanDevice::GetModelCount(brand), counts[brand]) << brand;

    const auto brands = C6041SideScanDevice::GetBrandList();
    ASSERT_EQ(brands.size(), 9u);
    EXPECT_STREQ(brands[8].text, "Tritech");
    EXPECT_EQ(brands[8].value, 8);
    const auto none = C6041SideScanDevice::GetModelList(0);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].value, -1);
    const auto simrad = C6041SideScanDevice::GetModelList(6);
    ASSERT_EQ(simrad.size(), 4u);
    EXPECT_STREQ(simrad[3].text, "Simrad EM3000");
    EXPECT_TRUE(C6041SideScanDevice::GetModelList(9).empty());
    const auto sides = C6041SideScanDevice::GetSideList();
    ASSERT_EQ(sides.size(), 4u);
    EXPECT_STREQ(sides[1].text, "Starboard");
}
} // namespace
