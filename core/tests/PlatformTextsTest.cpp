#include "core/system/PlatformTexts.h"
#include "platform/win32/LastError.h"
#include "platform/win32/WinError.h"

#include <gtest/gtest.h>

namespace
{
TEST(PlatformTexts, SystemErrorText)
{
    EXPECT_STREQ(SystemErrorText(ERROR_FILE_NOT_FOUND, true), "The system cannot find the file specified.");
    EXPECT_STREQ(SystemErrorText(ERROR_ACCESS_DENIED, false), "Access is denied.\r\n");
    EXPECT_STREQ(SystemErrorText(0xDEADBEEF, true), "Unknown error");
    SetLastError(ERROR_ALREADY_EXISTS);
    EXPECT_STREQ(SystemErrorText(0, true), "Cannot create a file when that file already exists.");
}

TEST(PlatformTexts, ResourceTextAndDetail)
{
    EXPECT_STREQ(LoadResourceText(43010), "No height model files available");
    EXPECT_STREQ(LoadResourceText(1), "");
    EXPECT_STREQ(TextWithDetail("Cannot open", "file.txt"), "Cannot open (file.txt)");
    EXPECT_STREQ(TextWithDetail("Cannot open", nullptr), "Cannot open");
}
} // namespace
