#include "platform/win32/LastResult.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Only a new argument computes again, and whatever the order of the arguments, each answer is its own.
TEST(LastResult, ComputesOnlyForANewArgument)
{
    Vek::platform::LastResult<int, std::string> last;
    std::vector<int> computed;
    const auto compute = [&](int key)
    {
        computed.push_back(key);
        return std::to_string(key * 10);
    };
    const struct
    {
        int key;
        const char* expected;
    } asks[] = {{0, "0"}, {0, "0"}, {7, "70"}, {7, "70"}, {0, "0"}, {-3, "-30"}, {7, "70"}};
    for (const auto& ask : asks)
        EXPECT_EQ(last.Of(ask.key, compute), ask.expected) << ask.key;
    EXPECT_EQ(computed, (std::vector<int>{0, 7, 0, -3, 7}));
}
