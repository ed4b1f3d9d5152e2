/*
 * Checks the three forms of a deadline: one that never expires, one already expired and one still
 * ahead. The remaining time is capped by the argument of remaining_ms, so an endless deadline
 * gives 250 when asked for at most 250.
 */
#include "platform/win32/Deadline.h"
#include "platform/win32/Futex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>

namespace
{
using Vek::Win32::Deadline;

TEST(Deadline, NoneZeroAndAFewMilliseconds)
{
    const Deadline none(Deadline::INFINITE_MS);
    EXPECT_FALSE(none.expired());
    EXPECT_EQ(none.remaining_ms(250), 250u);

    const Deadline now(0);
    EXPECT_TRUE(now.expired());
    EXPECT_EQ(now.remaining_ms(), 0u);
    std::atomic<uint32_t> word{7};
    EXPECT_FALSE(Vek::Win32::futex_wait(word, 7, now)) << "a zero time-out does not sleep";

    const Deadline soon(60000);
    EXPECT_FALSE(soon.expired());
    EXPECT_GT(soon.remaining_ms(), 59000u);
    EXPECT_LE(soon.remaining_ms(), 60000u);
}
} // namespace
