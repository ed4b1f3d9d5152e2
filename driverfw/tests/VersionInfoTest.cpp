#include "driverfw/process/CVersionInfo.h"

#include "core/system/SystemInformation.h"
#include "platform/win32/VersionResource.h"

#include <gtest/gtest.h>

namespace
{
TEST(CVersionInfo, OnlyTheRunningProgramHasVersionTexts)
{
    CVersionInfo info;
    CString value = "stale";
    EXPECT_EQ(info.GetString("ProductVersion", value), 0) << "nothing loaded";
    EXPECT_STREQ(value, "");

    EXPECT_FALSE(info.Load("/bin/sh")) << "another program has no version data here";
    EXPECT_EQ(info.GetString("ProductVersion", value), 0);

    ASSERT_TRUE(info.Load("/nonexistent/program.exe")) << "falls back to the running program";
    EXPECT_EQ(info.GetString("ProductVersion", value), 1);
    EXPECT_EQ(value.str(), Vek::platform::QueryVersionString("ProductVersion"));
    EXPECT_EQ(info.GetString("CompanyName", value), 0);
    EXPECT_TRUE(info.Load(GetProgramPath(false)));
}
} // namespace
