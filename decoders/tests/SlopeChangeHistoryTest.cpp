/*
 * Checks the second derivative that a slope history estimates from its last three samples. The
 * expected figure is the difference of the two neighbouring slopes divided by the distance between
 * their midpoints. The table feeds a fresh history per row, the second test follows the sample
 * count past its limit, and the third reaches the same calculation through the static routine of
 * CMTi.
 */
#include "decoders/SlopeChangeHistory.h"
#include "decoders/XsensMTi.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace
{
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The samples (value, time) added in turn, and the answer to the last one.
TEST(SlopeChangeHistory, ChangeOfSlopeOverTheLastThreeSamples)
{
    // An expected nullopt means that the last Add must give no answer; what earlier calls return
    // is not checked.
    struct Row
    {
        const char* label;
        std::vector<std::pair<double, double>> samples;
        std::optional<double> expected;
    };
    // In the row with older samples the last three have slopes 11 and 17 with midpoints 1.5 and
    // 2.5, hence 6. With the first and last time alike both midpoints are 0.5, which leaves
    // nothing to divide by.
    const Row rows[] = {
        {"straight line", {{1, 0}, {3, 1}, {5, 2}}, 0.0},
        {"t squared, even times", {{0, 0}, {1, 1}, {4, 2}}, 2.0},
        // Slopes 1 and 4 with midpoints 0.5 and 2: (4 - 1) / 1.5.
        {"t squared, uneven times", {{0, 0}, {1, 1}, {9, 3}}, 2.0},
        // 3t^2 + 2t + 1 has the second derivative 6 wherever it is sampled.
        {"older samples play no part", {{100, -7}, {-50, 4}, {6, 1}, {17, 2}, {34, 3}}, 6.0},
        {"decreasing times", {{4, 2}, {1, 1}, {0, 0}}, 2.0},
        {"two samples", {{0, 0}, {1, 1}}, std::nullopt},
        {"one time repeated", {{0, 0}, {1, 1}, {2, 1}}, std::nullopt},
        {"first and last time alike", {{0, 0}, {1, 1}, {0, 0}}, std::nullopt},
        {"a value not a number", {{0, 0}, {1, 1}, {kNaN, 2}}, std::nullopt},
        {"an infinite time", {{0, 0}, {1, 1}, {4, kInfinity}}, std::nullopt},
        {"a non-finite sample is not kept", {{0, 0}, {1, 1}, {kNaN, 2}, {4, 2}}, 2.0},
        {"slopes too steep for a double", {{0, 0}, {1e308, 1e-10}, {-1e308, 2e-10}}, std::nullopt},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        CSlopeChangeHistory history;
        std::optional<double> answer;
        for (const auto& [value, time] : row.samples)
            answer = history.Add(value, time);
        // This must be an assertion that stops, because the value is dereferenced below.
        ASSERT_EQ(answer.has_value(), row.expected.has_value());
        if (row.expected)
        {
            EXPECT_NEAR(*answer, *row.expected, 1e-12);
        }
    }
}

TEST(SlopeChangeHistory, HoldsTheLastElevenSamples)
{
    CSlopeChangeHistory history;
    for (int i = 0; i < 30; ++i)
    {
        const double t = i * 0.1;
        const std::optional<double> answer = history.Add(t * t * t, t);
        // The count rises by one per sample and then stays at the capacity while old samples make
        // way.
        EXPECT_EQ(history.Count(), std::min<size_t>(i + 1, CSlopeChangeHistory::kCapacity));
        // The first two samples give a single slope at most, so there is no answer to check yet.
        if (i >= 2)
        {
            ASSERT_TRUE(answer);
            // t^3 sampled at t - 0.2, t - 0.1 and t: its second difference quotient is 6 (t - 0.1).
            EXPECT_NEAR(*answer, 6.0 * (t - 0.1), 1e-9);
        }
    }
}

// The decoder's routine keeps one history for the process.
TEST(SlopeChangeHistory, TheDecodersRoutineKeepsItsSamplesBetweenCalls)
{
    // The slopes are 1 and 3 with midpoints 10.5 and 11.5, so the third call gives 2.
    CMTi::SlopeChange(0.0, 10.0);
    CMTi::SlopeChange(1.0, 11.0);
    const std::optional<double> answer = CMTi::SlopeChange(4.0, 12.0);
    ASSERT_TRUE(answer);
    EXPECT_NEAR(*answer, 2.0, 1e-12);
}
} // namespace
