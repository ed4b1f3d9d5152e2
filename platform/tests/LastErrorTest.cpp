/*
 * Checks that the last error is kept per thread: a new thread starts with ERROR_SUCCESS, and what
 * it sets leaves the caller's code alone.
 */
#include "platform/win32/LastError.h"
#include "platform/win32/WinError.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
TEST(LastError, BelongsToTheCallingThread)
{
    SetLastError(ERROR_ALREADY_EXISTS);
    DWORD seenByOther = 1;
    std::thread other(
        [&]
        {
            seenByOther = GetLastError();
            SetLastError(ERROR_ACCESS_DENIED);
        });
    other.join();
    EXPECT_EQ(seenByOther, ERROR_SUCCESS);
    EXPECT_EQ(GetLastError(), 183u);
}
} // namespace
