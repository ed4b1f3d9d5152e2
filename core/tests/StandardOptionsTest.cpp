#include "core/system/StandardOptions.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(CommandLineNumber, OnlyAWholeFiniteNumberIsRead)
{
    struct Row
    {
        std::string text;
        bool read;
        double value;
    };
    const Row rows[] = {
        {"12.5", true, 12.5}, {"-3", true, -3.0},   {"1e3", true, 1000.0}, {"0", true, 0.0},
        {"", false, 7.0},     {"fast", false, 7.0}, {"1O", false, 7.0},    {"10 s", false, 7.0},
        {" 10", false, 7.0},  {"nan", false, 7.0},  {"inf", false, 7.0},   {"1e999", false, 7.0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.text);
        double value = 7.0;
        EXPECT_EQ(Vek::cli::ParseNumber(row.text, value), row.read);
        EXPECT_EQ(value, row.value); // a refused text leaves the value as it was
    }
}
} // namespace
