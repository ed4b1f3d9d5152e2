#include "obs/sidescan/SamplesContainer.h"
#include "obs/sidescan/InterpolateMap.h"
#include "testsupport/Files.h"
#include "testsupport/Programs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
constexpr double FLOAT_MAX = 3.4028234663852886e38;
constexpr double UNSIGNED_MAX = 4294967295.0;

std::string Joined(const std::vector<double>& values)
{
    std::string text;
    for (const double value : values)
    {
        char digits[32];
        std::snprintf(digits, sizeof digits, "%.9g", value);
        text += (text.empty() ? "" : ",") + std::string(digits);
    }
    return text;
}

std::vector<double> Reference(const std::vector<std::string>& arguments)
{
    std::vector<double> values;
    for (const std::string& line : Vek::TestSupport::lines_of(
             Vek::TestSupport::run_python(VEK_SOURCE_DIR "/obs/tests/resample_reference.py", arguments)))
        values.push_back(std::stod(line));
    return values;
}

std::vector<double> Elements(const SamplesContainer& container)
{
    std::vector<double> values;
    for (std::size_t k = 0; k < container.GetCount(); ++k)
        values.push_back(container.GetAt(static_cast<int64_t>(k)));
    return values;
}

C6041SidescanAmplitudeFloat Floats(const std::vector<float>& values)
{
    return C6041SidescanAmplitudeFloat(values);
}
C6041SidescanAmplitudeInt32 Unsigned(const std::vector<uint32_t>& values)
{
    return C6041SidescanAmplitudeInt32(values);
}

TEST(SamplesContainerTest, StatisticsOverRanges)
{
    const auto floats = Floats({5, 3, 9});
    const auto wide = Unsigned({5, 3, 9});
    const auto negative = Floats({-1, -2});
    const struct
    {
        const char* what;
        double got;
        double expected;
    } rows[] = {
        {"minimum of the whole", floats.GetMinimum(0, 0), 3},
        {"mean of 0..1", floats.GetMean(0, 1), 4},
        {"maximum of the single index 1", floats.GetMaximum(1, 1), 3},
        {"maximum with the upper index past the end", floats.GetMaximum(1, 7), 9},
        {"minimum with the indices swapped", floats.GetMinimum(2, 1), 3},
        {"maximum of a range past the end", floats.GetMaximum(5, 9), 0},
        {"maximum of the whole", floats.GetMaximum(0, 0), 9},
        {"mean of a range past the end", floats.GetMean(5, 9), 0},
        {"unsigned mean of the whole", wide.GetMean(0, 0), 17.0 / 3},
        {"unsigned maximum of 0..1", wide.GetMaximum(0, 1), 5},
        {"maximum starts from 0", negative.GetMaximum(0, 0), 0},
        {"element -1", floats.GetAt(-1), 0},
        {"element past the end", floats.GetAt(3), 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.got, row.expected) << row.what;
}

TEST(SamplesContainerTest, MaximumWithIndexTakesTheFirstOccurrence)
{
    int64_t index = -1;
    EXPECT_EQ(Floats({1, 7, 7, 2}).GetMaximumWithIndex(index, 0, 0), 7);
    EXPECT_EQ(index, 1);
    index = -1;
    EXPECT_EQ(Unsigned({0, 0}).GetMaximumWithIndex(index, 0, 0), 0);
    EXPECT_EQ(index, -1) << "nothing above 0 leaves the index alone";
    EXPECT_EQ(Floats({1, 7, 4}).GetMaximumWithIndex(index, 2, 2), 4);
    EXPECT_EQ(index, -1) << "a single index is read directly";
}

TEST(SamplesContainerTest, GainAndSetStopAtTheElementTypesEnds)
{
    auto floats = Floats({3.0e38F, 1.5F, -3.0e38F});
    floats.Scale(2);
    EXPECT_EQ(Elements(floats), (std::vector<double>{FLOAT_MAX, 3.0, -FLOAT_MAX}));

    auto wide = Unsigned({3000000000u, 100, 4294967295u});
    wide.Scale(2);
    EXPECT_EQ(Elements(wide), (std::vector<double>{UNSIGNED_MAX, 200, UNSIGNED_MAX}));
    wide.AddOffset(-300);
    EXPECT_EQ(Elements(wide), (std::vector<double>{UNSIGNED_MAX - 300, 0, UNSIGNED_MAX - 300}));
    wide.AddOffset(1000);
    EXPECT_EQ(Elements(wide), (std::vector<double>{UNSIGNED_MAX, 1000, UNSIGNED_MAX}));
    wide.SetAt(0, -5);
    wide.SetAt(1, 7.9);
    wide.SetAt(2, 1e12);
    EXPECT_EQ(Elements(wide), (std::vector<double>{0, 7, UNSIGNED_MAX}));
    EXPECT_THROW(wide.SetAt(3, 1), std::out_of_range);
}

TEST(SamplesContainerTest, SizingFillingInsertingAndReversing)
{
    auto floats = Floats({1, 2});
    floats.ResizeZeroFill(4);
    EXPECT_EQ(Elements(floats), (std::vector<double>{1, 2, 0, 0}));
    floats.InsertAtFront(9, 2);
    EXPECT_EQ(Elements(floats), (std::vector<double>{9, 9, 1, 2, 0, 0}));
    floats.Reverse();
    EXPECT_EQ(Elements(floats), (std::vector<double>{0, 0, 2, 1, 9, 9}));
    floats.Fill(0.25);
    floats.Resize(3);
    EXPECT_EQ(Elements(floats), (std::vector<double>{0.25, 0.25, 0.25}));
    EXPECT_EQ(floats.GetRawData().size(), 12u);
    EXPECT_EQ(floats.GetWriteSize(), 13u);
    std::vector<uint8_t> bytes(13);
    EXPECT_EQ(floats.WriteTo(bytes.data()), bytes.data() + 13);
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(Unsigned({1}).GetTypeTag(), 1);
    const auto clone = Unsigned({4, 5}).Clone();
    EXPECT_EQ(Elements(*clone), (std::vector<double>{4, 5}));
}

// A ramp with a bump, so that both directions of slope are read.
std::vector<float> Wavy(std::size_t n)
{
    std::vector<float> values(n);
    for (std::size_t k = 0; k < n; ++k)
        values[k] =
            static_cast<float>(std::round(1000 + 900 * std::sin(0.37 * static_cast<double>(k)) + 13.0 * k));
    return values;
}

TEST(SamplesContainerTest, ResampleReadsTheLineThroughTheSamplesAsNumpyInterpDoes)
{
    const struct
    {
        const char* what;
        std::vector<float> values;
        std::size_t count;
    } rows[] = {
        {"two keep the ends", {1, 2, 3, 4, 5}, 2},
        {"8 to 3", {0, 10, 20, 30, 40, 50, 60, 70}, 3},
        {"3 up to 4", {0, 10, 20}, 4},
        {"9 down to the divisor 3", Wavy(9), 3},
        {"37 up to 100", Wavy(37), 100},
        {"100 down to 37", Wavy(100), 37},
        {"a small value beside large ones", {4.0e9F, 1.0F, 3.5e9F, 4294967040.0F}, 7},
    };
    for (const auto& row : rows)
    {
        const std::vector<double> source(row.values.begin(), row.values.end());
        const std::vector<double> reference =
            Reference({"resample", std::to_string(row.count), Joined(source)});
        ASSERT_EQ(reference.size(), row.count) << row.what;

        auto floats = Floats(row.values);
        ASSERT_TRUE(floats.Resample(row.count)) << row.what;
        std::vector<uint32_t> whole(row.values.begin(), row.values.end());
        auto wide = Unsigned(whole);
        ASSERT_TRUE(wide.Resample(row.count)) << row.what;
        ASSERT_EQ(floats.GetCount(), row.count) << row.what;
        ASSERT_EQ(wide.GetCount(), row.count) << row.what;
        for (std::size_t k = 0; k < row.count; ++k)
        {
            const double tolerance = 2e-6 * std::max(1.0, std::abs(reference[k]));
            EXPECT_NEAR(floats.GetAt(static_cast<int64_t>(k)), reference[k], tolerance)
                << row.what << " " << k;
            EXPECT_NEAR(wide.GetAt(static_cast<int64_t>(k)), reference[k], 1 + tolerance)
                << row.what << " " << k;
        }
        EXPECT_EQ(floats.GetAt(static_cast<int64_t>(row.count) - 1), row.values.back()) << row.what;
        EXPECT_EQ(wide.GetAt(static_cast<int64_t>(row.count) - 1), whole.back()) << row.what;
    }
}

TEST(SamplesContainerTest, ResampleRefusesCountsBelowTwo)
{
    auto floats = Floats({1, 2, 3});
    EXPECT_FALSE(floats.Resample(0));
    EXPECT_FALSE(floats.Resample(1));
    EXPECT_EQ(Elements(floats), (std::vector<double>{1, 2, 3}));
    auto empty = Floats({});
    EXPECT_TRUE(empty.Resample(5));
    EXPECT_EQ(empty.GetCount(), 0u);
}

TEST(SamplesContainerTest, InterpolateMapFollowsNumpyInterp)
{
    const std::vector<double> keys = {1, 2, 5, 5.5}, values = {10, 0, 30, -4};
    const std::vector<double> xs = {0, 1, 1.5, 2, 3.25, 4.999, 5, 5.25, 5.5, 9};
    Vek::interpolate_map<float, float> map;
    for (std::size_t k = 0; k < keys.size(); ++k)
        map[static_cast<float>(keys[k])] = static_cast<float>(values[k]);
    const std::vector<double> reference = Reference({"interp", Joined(keys), Joined(values), Joined(xs)});
    ASSERT_EQ(reference.size(), xs.size());
    for (std::size_t k = 0; k < xs.size(); ++k)
        EXPECT_NEAR(map.interpolate(static_cast<float>(xs[k])), reference[k], 1e-5) << xs[k];

    const Vek::interpolate_map<float, uint32_t> counts = {{0.0F, 10u}, {10.0F, 1000u}};
    EXPECT_EQ(counts.interpolate(2.5F), 257u) << "257.5 truncated";
    const Vek::interpolate_map<float, uint32_t> wide = {{0.0F, 10u}, {10.0F, 4294967295u}};
    EXPECT_EQ(wide.interpolate(10.0F), 4294967295u) << "the float just above the largest count holds";
}

TEST(SamplesContainerTest, EmptyInterpolateMapCannotBeQueried)
{
    const Vek::interpolate_map<float, float> map;
    try
    {
        map.interpolate(1.0F);
        FAIL() << "no error";
    }
    catch (const Vek::interpolate_map<float, float>::empty_error& error)
    {
        EXPECT_STREQ(error.what(), "cannot query empty interpolate_map");
    }
}
} // namespace
