/*
 * Holds the fast decimal parser to two promises: what it accepts has exactly the bits of a
 * correctly rounded conversion, and what it refuses leaves the output untouched, so that a caller
 * can fall back to a slower one. std::from_chars serves as the reference, over fixed texts and
 * random ones.
 */
#include "core/text/ExactDecimal.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <random>
#include <string>

namespace
{
double CorrectlyRounded(const std::string& text)
{
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

TEST(ExactDecimal, ShortDecimalsReadBitForBitAsACorrectlyRoundedConversion)
{
    for (const char* text : {"0", "-0", "7", "-7", "0.1", "-0.1", "359.99", "007.50", "0.00000000000001",
                             "123456789012345", "12345678.9012345", "-99999999999999.9", "0.3", "2.675"})
    {
        double value = 1234.5;
        ASSERT_TRUE(ParseShortDecimal(text, value)) << text;
        // Bits are compared because == would accept 0.0 for -0.0.
        EXPECT_EQ(std::bit_cast<uint64_t>(value), std::bit_cast<uint64_t>(CorrectlyRounded(text))) << text;
    }
    // Random digits with the point anywhere: the sign of zero and the last bit included.
    std::mt19937_64 random(20261215);
    for (int i = 0; i < 200000; ++i)
    {
        const int digits = 1 + static_cast<int>(random() % kExactDecimalDigits);
        // A point at 0 or at digits is never written, so the loop cannot produce ".5" or "5.",
        // which the parser refuses.
        const int point = static_cast<int>(random() % (digits + 1));
        std::string text = random() % 2 ? "-" : "";
        for (int d = 0; d < digits; ++d)
        {
            if (d == point && d > 0)
                text += '.';
            text += static_cast<char>('0' + random() % 10);
        }
        double value = 0.0;
        ASSERT_TRUE(ParseShortDecimal(text, value)) << text;
        ASSERT_EQ(std::bit_cast<uint64_t>(value), std::bit_cast<uint64_t>(CorrectlyRounded(text))) << text;
    }
}

TEST(ExactDecimal, EveryOtherFormIsLeftToTheSlowerConversion)
{
    // Fifteen digits pass in the test above and sixteen are refused here. Leading zeros count as
    // digits: 0.0000000000000001 has a single significant one and is still refused.
    for (const char* text : {"",
                             "-",
                             ".",
                             ".5",
                             "5.",
                             "-.5",
                             "+5",
                             " 5",
                             "5 ",
                             "1e5",
                             "1.5E-3",
                             "0x1A",
                             "inf",
                             "nan",
                             "1,5",
                             "1.2.3",
                             "--1",
                             "1234567890123456",
                             "0.0000000000000001",
                             "12a"})
    {
        double value = 42.0;
        EXPECT_FALSE(ParseShortDecimal(text, value)) << text;
        // The preset 42 must survive a refusal, even for "12a" or "1.2.3", where valid digits come
        // before the bad character.
        EXPECT_EQ(value, 42.0) << text;
    }
}
} // namespace
