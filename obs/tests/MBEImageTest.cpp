/*
 * Exercises CMBEImage, a ping's beams with range, angle, value and samples, and the sample buffer
 * of a single CBeamImage. The helpers set beams from short lists, read ranges and angles back as
 * vectors that compare whole, and build a ping's header and beam records as raw bytes. The tests
 * go from copying and appending through display scaling and bounds to the two ways of assigning
 * angles and ranges, and end with the filling of gaps. Refused input must leave an image
 * unchanged, which is checked along with the return value.
 */
#include "database/blockfile/ByteReader.h"
#include "obs/records/MultibeamRecords.h"
#include "obs/sidescan/CMBEImage.h"
#include "platform/mfc/CException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;
using Vek::database::PutBytes;

struct BeamEntry
{
    uint32_t number = 0;
    float range = 0;
    float angle = 0;
};

void SetBeams(CMBEImage& image, const std::vector<BeamEntry>& beams)
{
    // ASSERT_TRUE leaves only this helper when it fails; the calling test goes on with the failure
    // recorded.
    ASSERT_TRUE(image.SetBeamCount(static_cast<int64_t>(beams.size())));
    for (std::size_t i = 0; i < beams.size(); ++i)
    {
        // Only these three fields are written. A test that needs samples or a beam value sets them
        // itself afterwards.
        image.GetBeam(i).BeamNumber = beams[i].number;
        image.GetBeam(i).Range = beams[i].range;
        image.GetBeam(i).Angle = beams[i].angle;
    }
}

std::vector<float> Ranges(const CMBEImage& image)
{
    std::vector<float> ranges;
    for (const auto& beam : image.Beams)
        ranges.push_back(beam->Range);
    return ranges;
}

std::vector<float> Angles(const CMBEImage& image)
{
    std::vector<float> angles;
    for (const auto& beam : image.Beams)
        angles.push_back(beam->Angle);
    return angles;
}

// A multibeam ping as the output buffer lays it out: the header, then one entry per beam record.
struct Ping
{
    double soundVelocity = 1500;
    int32_t sampleRate = 10000;
    int32_t pingNumber = 77;
    // Range in samples, beam value, angle, beam number.
    struct Record
    {
        double range;
        double value;
        double angle;
        int32_t number;
    };
    std::vector<Record> records;

    Bytes Header() const
    {
        // Fields not assigned below stay zero.
        sMbePingHeader header{};
        header.soundVelocity = soundVelocity;
        header.sampleRate = sampleRate;
        header.pingNumber = pingNumber;
        // Taken from the records, so header and beam bytes agree unless a test alters one of them.
        header.beamCount = static_cast<uint32_t>(records.size());
        Bytes bytes(sizeof header);
        PutBytes(bytes.data(), header);
        return bytes;
    }

    Bytes Beams() const
    {
        Bytes bytes;
        for (const Record& record : records)
        {
            sEchoSounderBeamEntry entry{};
            entry.value1 = record.range;
            entry.value2 = record.value;
            entry.value3 = record.angle;
            entry.beamNumber = record.number;
            // The buffer grows first and the entry then goes into its last bytes; data() must be
            // read after the resize, which may move the buffer.
            bytes.resize(bytes.size() + sizeof entry);
            PutBytes(bytes.data() + bytes.size() - sizeof entry, entry);
        }
        return bytes;
    }
};

TEST(MBEImageTest, BeamSamplesAreCopiedOnlyFromASourceThatHoldsThem)
{
    CBeamImage beam;
    // Set to a value unlike any sample length used here, to show at the end that SetSamples leaves
    // this field alone.
    beam.SampleCount = 9;
    const std::vector<WORD> source{5, 6, 7};
    EXPECT_FALSE(beam.SetSamples(-1, source));
    ASSERT_TRUE(beam.SetSamples(2, source));
    EXPECT_EQ((std::vector<WORD>{beam.Samples[0], beam.Samples[1]}), (std::vector<WORD>{5, 6}));
    // With an empty source the call still succeeds and sizes the array, so success does not mean
    // that samples were copied.
    ASSERT_TRUE(beam.SetSamples(4, {}));
    EXPECT_EQ(beam.Samples.GetSize(), 4);
    ASSERT_TRUE(beam.SetSamples(5, source));
    EXPECT_EQ(beam.Samples[4], 0) << "a source of three values copies nothing into five";
    EXPECT_EQ(beam.SampleCount, 9);
}

TEST(MBEImageTest, BeamCountCopyAndClear)
{
    CMBEImage image;
    EXPECT_FALSE(image.SetBeamCount(-1));
    SetBeams(image, {{1, 10, -20}, {2, 20, 0}, {3, 30, 20}});
    image.GetBeam(1).Samples.Add(42);
    image.PingNumber = 5;
    image.SampleRate = 30000;
    image.SoundVelocity = 1490;
    image.SetScale(0, 100, 0, 4095);
    image.ValueMode = 2;
    image.Reserved = 9;

    CMBEImage copy;
    // Starts with more beams than the source, so the copy has to drop two as well as overwrite
    // three.
    SetBeams(copy, {{9, 1, 1}, {9, 1, 1}, {9, 1, 1}, {9, 1, 1}, {9, 1, 1}});
    copy.Copy(image);
    // Changed after the copy: if the two images shared beams, the 42 expected below would read 0.
    image.GetBeam(1).Samples[0] = 0;
    EXPECT_EQ(copy.GetBeamCount(), 3u);
    EXPECT_EQ(copy.GetBeam(1).Samples[0], 42) << "the copy owns its beams";
    EXPECT_EQ(Ranges(copy), Ranges(image));
    EXPECT_EQ(copy.GetBeam(2).BeamNumber, 3u);
    EXPECT_EQ((std::vector<double>{copy.SampleRate, copy.SoundVelocity, copy.Scale, copy.Offset}),
              (std::vector<double>{30000, 1490, image.Scale, image.Offset}));
    EXPECT_EQ((std::vector<uint32_t>{copy.PingNumber, copy.ValueMode, copy.Reserved}),
              (std::vector<uint32_t>{5, 2, 9}));

    // Three beams have the indexes 0 to 2, so 3 is the first one out of range.
    EXPECT_THROW(image.GetBeam(3), CInvalidArgException);
    EXPECT_TRUE(image.SetBeamCount(0));
    EXPECT_EQ(image.GetBeamCount(), 0u);
    copy.Clear();
    EXPECT_EQ(copy.GetBeamCount(), 0u);
    // Clear returns to scale 1 and offset 0, not to all zeros.
    EXPECT_EQ((std::vector<double>{copy.Scale, copy.Offset, copy.SampleRate, copy.SoundVelocity}),
              (std::vector<double>{1, 0, 0, 0}));
    EXPECT_EQ((std::vector<uint32_t>{copy.PingNumber, copy.ValueMode, copy.Reserved}),
              (std::vector<uint32_t>{0, 0, 0}));
}

TEST(MBEImageTest, AppendBringsRangesToThisSampleRate)
{
    const struct
    {
        const char* what;
        double thisRate;
        double otherRate;
        float expected;
    } rows[] = {
        {"half the rate doubles", 20000, 10000, 20},
        {"equal rates", 10000, 10000, 10},
        {"the other has no rate", 10000, 0, 10},
        {"this has no rate", 0, 10000, 10},
    };
    // Ranges count samples, so an appended one is multiplied by this rate over the other: 10 *
    // 20000 / 10000 = 20. If either rate is 0 there is no ratio and the range is taken as it is.
    // The image's own beam, 7, and its sound velocity stay.
    for (const auto& row : rows)
    {
        CMBEImage image;
        image.SampleRate = row.thisRate;
        image.SoundVelocity = 1500;
        SetBeams(image, {{1, 7, -10}});
        CMBEImage other;
        other.SampleRate = row.otherRate;
        other.SoundVelocity = 1400;
        SetBeams(other, {{2, 10, 5}, {3, 10, 6}});
        image.Append(other);
        EXPECT_EQ(Ranges(image), (std::vector<float>{7, row.expected, row.expected})) << row.what;
        EXPECT_EQ(image.GetBeam(2).BeamNumber, 3u) << row.what;
        EXPECT_EQ(image.SoundVelocity, 1500) << row.what;
    }
    CMBEImage image;
    SetBeams(image, {{1, 7, -10}, {2, 8, 10}});
    // Source and destination are the same list here; the two beams present at the start must be
    // taken once each, though the list grows meanwhile.
    image.Append(image);
    EXPECT_EQ(Ranges(image), (std::vector<float>{7, 8, 7, 8})) << "appended to itself";
}

TEST(MBEImageTest, DisplayValues)
{
    // About -72.2 dB, the level of raw value 1 against 4095. A raw value of 0 has no logarithm and
    // is expected to read as this floor.
    const double quiet12 = 20 * std::log10(1 / 4095.0);
    const struct
    {
        const char* what;
        double outLow, outHigh, inLow, inHigh;
        uint32_t mode;
        WORD raw;
        double expected;
    } rows[] = {
        {"12-bit input to percent", 0, 100, 0, 4095, 0, 4095, 100},
        {"its low end", 0, 100, 0, 4095, 0, 0, 0},
        {"an empty input interval is the identity", 0, 100, 7, 7, 0, 300, 300},
        {"an empty output interval is the identity", 5, 5, 0, 10, 0, 300, 300},
        {"decibels of nothing", 0, 1, 0, 1, 1, 0, quiet12},
        {"decibels of 12-bit full scale", 0, 1, 0, 1, 1, 4095, 0},
        {"decibels of 16-bit full scale", 0, 1, 0, 1, 2, 65535, 0},
        {"decibels below nothing read as nothing", -10, 10, 0, 100, 1, 0, quiet12},
        {"an unknown mode is linear", 0, 1, 0, 1, 7, 123, 123},
    };
    // Scaling comes first and the mode after it. In the row below nothing, raw 0 scales to -10 and
    // is then held at the floor. Modes 1 and 2 differ in full scale, 4095 and 65535, both of which
    // give 0 dB.
    for (const auto& row : rows)
    {
        CMBEImage image;
        image.SetScale(row.outLow, row.outHigh, row.inLow, row.inHigh);
        image.ValueMode = row.mode;
        EXPECT_NEAR(image.ToDisplayValue(row.raw), row.expected, 1e-9) << row.what;
    }
}

TEST(MBEImageTest, BoundsAndWhatTheBeamsCarry)
{
    CMBEImage image;
    // Filled with ones so that the zeros expected of an empty image must have been written by
    // GetBounds.
    double bounds[4] = {1, 1, 1, 1};
    image.GetBounds(bounds[0], bounds[1], bounds[2], bounds[3]);
    EXPECT_EQ((std::vector<double>(bounds, bounds + 4)), (std::vector<double>{0, 0, 0, 0}));
    EXPECT_FALSE(image.HasRangesAndAngles());
    EXPECT_FALSE(image.HasAngles());

    // Beam 1 has no angle and beam 2 no range, yet the image counts as carrying both. The zeros
    // still take part in the bounds, which is why the lowest range is 0 and not 12.
    SetBeams(image, {{1, 12, 0}, {2, 0, -60}, {3, 40, 45}});
    image.GetBounds(bounds[0], bounds[1], bounds[2], bounds[3]);
    EXPECT_EQ((std::vector<double>(bounds, bounds + 4)), (std::vector<double>{0, 40, -60, 45}));
    EXPECT_TRUE(image.HasRangesAndAngles());

    // Angles that are all 0 count as no angles, and ranges alone are not enough for
    // HasRangesAndAngles.
    SetBeams(image, {{1, 12, 0}, {2, 20, 0}});
    EXPECT_FALSE(image.HasAngles());
    EXPECT_FALSE(image.HasRangesAndAngles());
    SetBeams(image, {{1, 0, 3}});
    EXPECT_TRUE(image.HasAngles());
    EXPECT_FALSE(image.HasRangesAndAngles());
}

TEST(MBEImageTest, AnglesAndRangesByPositionOrByBeamNumber)
{
    CMBEImage image;
    image.SoundVelocity = 1500;
    image.SampleRate = 30000;
    SetBeams(image, {{10, 1, 1}, {11, 1, 1}, {12, 1, 1}});
    // Numbers that are all 0 identify no beam, so entries go by position. A range becomes samples
    // as range * sample rate / sound velocity: 15 * 30000 / 1500 = 300.
    ASSERT_TRUE(image.AssignAnglesAndRanges(std::vector<double>{-40, 0, 40}, std::vector<double>{15, 7.5, 30},
                                            std::vector<uint32_t>{0, 0, 0}));
    EXPECT_EQ(Ranges(image), (std::vector<float>{300, 150, 600}));
    EXPECT_EQ(Angles(image), (std::vector<float>{-40, 0, 40}));

    // Two arrays' entries for beam 12: the last wins; beam 11 has none.
    ASSERT_TRUE(image.AssignAnglesAndRanges(std::vector<double>{-5, 50, 60, 70},
                                            std::vector<double>{1, 2, 3, 4},
                                            std::vector<uint32_t>{10, 12, 99, 12}));
    // The factor is still 20, so beam 10 gets 1 * 20 and beam 12 gets 4 * 20 from its last entry.
    // Number 99 matches no beam and is ignored.
    EXPECT_EQ(Ranges(image), (std::vector<float>{20, 0, 80}));
    EXPECT_EQ(Angles(image), (std::vector<float>{-5, 0, 70}));

    const std::vector<double> one{1};
    const std::vector<uint32_t> number{10};
    EXPECT_FALSE(image.AssignAnglesAndRanges(one, std::vector<double>{1, 2}, number)) << "lengths differ";
    // The conversion divides by the sound velocity, so 0 is refused before any beam is touched.
    image.SoundVelocity = 0;
    EXPECT_FALSE(image.AssignAnglesAndRanges(one, one, number));
    EXPECT_EQ(Ranges(image), (std::vector<float>{20, 0, 80})) << "refused, nothing changed";

    image.SoundVelocity = 1500;
    // Unlike the velocity, a missing sample rate is not refused: it is set to 1, and 3000 * 1 /
    // 1500 gives 2.
    image.SampleRate = 0;
    ASSERT_TRUE(image.AssignAnglesAndRanges(one, std::vector<double>{3000}, number));
    EXPECT_EQ(image.SampleRate, 1);
    EXPECT_EQ(image.GetBeam(0).Range, 2.0F);
    const std::vector<double> notFinite{std::numeric_limits<double>::quiet_NaN()};
    // 1e300 / 1500 is finite as a double but far beyond a float, so it is stored as 0, as is the
    // angle that is not a number.
    ASSERT_TRUE(image.AssignAnglesAndRanges(notFinite, std::vector<double>{1e300}, number));
    EXPECT_EQ(image.GetBeam(0).Angle, 0.0F);
    EXPECT_EQ(image.GetBeam(0).Range, 0.0F);
}

TEST(MBEImageTest, AssignFromPing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Ping ping;
    ping.records = {{100, 0.25, -30, 1}, {200, 0.5, 0, 2}, {300, 0.75, 30, 3}};
    CMBEImage image;
    // Has to equal the ping's number, or the assignment is refused.
    image.PingNumber = 77;
    image.SampleRate = 20000;
    SetBeams(image, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    // Ranges are scaled by 20000 / 10000, so 100 becomes 200. The last argument is added to each
    // angle: -30 + 1.5 = -28.5.
    ASSERT_TRUE(image.AssignFromPing(ping.Header(), ping.Beams(), 1.5));
    EXPECT_EQ(image.SoundVelocity, 1500);
    EXPECT_EQ(Ranges(image), (std::vector<float>{200, 400, 600})) << "at twice the ping's rate";
    EXPECT_EQ(Angles(image), (std::vector<float>{-28.5F, 1.5F, 31.5F}));
    EXPECT_EQ(image.GetBeam(2).BeamValue, 0.75F);

    // Beam 2 has no record: it loses range and angle and keeps its value.
    ping.records = {{50, 9, -10, 3}, {60, 8, 10, 1}};
    // The records come in another order and are matched by beam number: beam 1 gets 60 * 2 = 120
    // and 10 + 1.5 = 11.5. Beam 2's angle becomes a plain 0, without the offset.
    ASSERT_TRUE(image.AssignFromPing(ping.Header(), ping.Beams(), 1.5));
    EXPECT_EQ(Ranges(image), (std::vector<float>{120, 0, 100}));
    EXPECT_EQ(Angles(image), (std::vector<float>{11.5F, 0, -8.5F}));
    EXPECT_EQ(image.GetBeam(1).BeamValue, 0.5F);

    image.SampleRate = 0;
    // Each record mixes good and bad values, to show that a bad one is replaced by itself and does
    // not cost the beam its other fields.
    ping.records = {{50, nan, nan, 1}, {nan, 1, 1e300, 2}, {1e300, 1, 1, 3}};
    ASSERT_TRUE(image.AssignFromPing(ping.Header(), ping.Beams(), 0));
    EXPECT_EQ(image.SampleRate, 10000) << "the ping's rate";
    EXPECT_EQ(Ranges(image), (std::vector<float>{50, 0, 0})) << "values that are not finite become 0";
    EXPECT_EQ(Angles(image), (std::vector<float>{0, 0, 1}));
    EXPECT_EQ(image.GetBeam(0).BeamValue, 0.0F);

    // The same ping was accepted just above, so each row below is refused for its one alteration.
    const Ping good = ping;
    Ping otherNumber = good;
    otherNumber.pingNumber = 78;
    Ping noRate = good;
    noRate.sampleRate = 0;
    Ping noSoundVelocity = good;
    noSoundVelocity.soundVelocity = nan;
    const Bytes header = good.Header();
    const Bytes beams = good.Beams();
    Bytes hugeCount = header;
    // Overwrites the beam count in place, which depends on its lying at byte 76 of sMbePingHeader;
    // if the layout changes, this offset must follow.
    PutBytes(hugeCount.data() + 76, uint32_t{0xFFFFFFFF});
    const struct
    {
        const char* what;
        Bytes header;
        Bytes beams;
    } refused[] = {
        {"another ping", otherNumber.Header(), beams},
        {"a ping without a sample rate", noRate.Header(), beams},
        {"a sound velocity that is not a number", noSoundVelocity.Header(), beams},
        {"a header cut short", Bytes(header.begin(), header.end() - 1), beams},
        {"a last record cut short", header, Bytes(beams.begin(), beams.end() - 1)},
        {"more beams counted than sent", hugeCount, beams},
    };
    for (const auto& row : refused)
    {
        CMBEImage untouched;
        // Without the matching number every row would be refused for that reason alone and the
        // other checks would prove nothing.
        untouched.PingNumber = 77;
        SetBeams(untouched, {{1, 5, 6}});
        EXPECT_FALSE(untouched.AssignFromPing(row.header, row.beams, 0)) << row.what;
        EXPECT_EQ(Ranges(untouched), (std::vector<float>{5})) << row.what;
        // Velocity and rate are still 0, so a refusal that came after the header's values were
        // stored would show here.
        EXPECT_EQ(untouched.SoundVelocity, 0) << row.what;
        EXPECT_EQ(untouched.SampleRate, 0) << row.what;
    }
}

TEST(MBEImageTest, MissingBeamsInterpolatedBetweenNeighbours)
{
    CMBEImage image;
    // A range of 0 marks a missing beam. Between beams 2 and 5 there are three steps, of (40 - 10)
    // / 3 = 10 in range and (10 + 20) / 3 = 10 in angle. Beams 1 and 6 have a measured neighbour
    // on one side only and keep what they had, their angle of 9 included.
    SetBeams(image, {{1, 0, 9}, {2, 10, -20}, {3, 0, 0}, {4, 0, 0}, {5, 40, 10}, {6, 0, 9}});
    image.InterpolateMissingBeams();
    EXPECT_EQ(Ranges(image), (std::vector<float>{0, 10, 20, 30, 40, 0}));
    EXPECT_EQ(Angles(image), (std::vector<float>{9, -20, -10, 0, 10, 9}));
}
} // namespace
