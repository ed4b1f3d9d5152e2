/*
 * Checks how a Windows version record becomes codes, names and texts, how a command line is
 * rebuilt, and what is reported about the running program, the locale and the user's privileges.
 * The version functions get their numbers as arguments, so made-up records are enough. The
 * program, folder and user tests look at the real process on Linux, and the language test sets
 * LC_ALL for each expectation.
 */
#include "core/system/SystemInformation.h"
#include "core/system/Privileges.h"
#include "core/winonly/WindowsVersion.h"
#include "testsupport/Environment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace
{
TEST(WindowsVersion, CodesNamesAndReleases)
{
    struct Case
    {
        const char* label;
        // The platform IDs are those of the Windows version record: 0 for Win32s, 1 for Windows 9x
        // and 2 for Windows NT.
        DWORD platform;
        // Product type 1 is a workstation, 2 a domain controller and 3 a server.
        BYTE product;
        DWORD major, minor, build;
        // Code 0 stands for a combination that is not recognised.
        int code;
        const char* name;
    };
    // Under version 10.0 the build number tells the releases apart: build 19045 gives 1000, and
    // 22000 gives 1003 on a workstation. For server products, builds 14393, 17763 and 20348 give
    // 1001, 1002 and 1004.
    const Case cases[] = {
        {"Windows 11 from build 22000", 2, 1, 10, 0, 22000, 1003, "Windows 11"},
        {"Windows 10 before it", 2, 1, 10, 0, 19045, 1000, "Windows 10"},
        {"Server 2019", 2, 3, 10, 0, 17763, 1002, "Windows Server 2019"},
        {"Server 2016", 2, 2, 10, 0, 14393, 1001, "Windows Server 2016"},
        {"Server 2022", 2, 3, 10, 0, 20348, 1004, "Windows Server 2022"},
        {"Server 2008 R2", 2, 3, 6, 1, 7601, 611, "Windows Server 2008 R2"},
        {"XP", 2, 1, 5, 1, 2600, 510, "Windows XP"},
        {"XP 64-bit", 2, 1, 5, 2, 3790, 520, "Windows XP 64-Bit"},
        {"5.2 of another product type", 2, 2, 5, 2, 3790, 0, "Unknown Windows"},
        {"NT 4", 2, 1, 4, 0, 1381, 499, "Windows NT"},
        {"98", 1, 0, 4, 10, 0, 410, "Windows 98"},
        {"9x of another minor", 1, 0, 4, 20, 0, 0, "Unknown Windows"},
        {"Win32s", 0, 0, 0, 0, 0, 310, "Windows 3.1"},
        {"unknown platform", 3, 1, 10, 0, 0, 0, "Unknown Windows"},
    };
    for (const Case& c : cases)
    {
        const int code = GetWindowsVersionCode(c.platform, c.product, c.major, c.minor, c.build);
        EXPECT_EQ(code, c.code) << c.label;
        EXPECT_EQ(GetWindowsVersionName(code), c.name) << c.label;
    }
    // No row above produces 522, so its name is asked for directly.
    EXPECT_EQ(GetWindowsVersionName(522), "Windows Server 2003 R2");
    EXPECT_EQ(GetWindowsReleaseId(19044), "21H2");
    EXPECT_EQ(GetWindowsReleaseId(19045), "");
}

TEST(WindowsVersion, TextsOfTheVersionRecord)
{
    OSVERSIONINFOEXA version{};
    version.dwPlatformId = 2;
    version.wProductType = 1;
    version.dwMajorVersion = 6;
    version.dwMinorVersion = 1;
    version.dwBuildNumber = 7601;
    version.wServicePackMajor = 1;
    EXPECT_EQ(GetServicePackText(version), "SP 1.0");
    EXPECT_EQ(GetVersionNumberText(version), "6.1.7601");
    EXPECT_EQ(GetNtMajorVersion(version), 6u);
    version.dwMajorVersion = 10;
    version.dwMinorVersion = 0;
    version.dwBuildNumber = 19045;
    // For version 10 the build takes the place of the service pack, although wServicePackMajor is
    // still 1.
    EXPECT_EQ(GetServicePackText(version), "build 19045");
    version.dwBuildNumber = 19044;
    // Build 19044 has a release ID, which is added in brackets. Build 19045 has none here, so its
    // text above ends with the number.
    EXPECT_EQ(GetWindowsDescriptionEx(version), "Windows 10 (10.0 build 19044 (21H2))");
    version.dwPlatformId = 1;
    // Platform 1 is not NT, so the result is 0 although the major version in the record is still
    // 10.
    EXPECT_EQ(GetNtMajorVersion(version), 0u);
}

TEST(WindowsVersion, InternetExplorerCodes)
{
    // The codes are coarse steps and not the version number times 100: 4.72 gives 471 and 8.00
    // gives 600. Text without a version gives 0.
    EXPECT_EQ(Vek::core::InternetExplorerVersionOf("4.70.1155"), 0);
    EXPECT_EQ(Vek::core::InternetExplorerVersionOf("4.72.3110"), 471);
    EXPECT_EQ(Vek::core::InternetExplorerVersionOf("5.50.4134"), 500);
    EXPECT_EQ(Vek::core::InternetExplorerVersionOf("5.55.0"), 550);
    EXPECT_EQ(Vek::core::InternetExplorerVersionOf("8.00.7600"), 600);
    EXPECT_EQ(Vek::core::InternetExplorerVersionOf("9.11"), 0);
    EXPECT_EQ(Vek::core::InternetExplorerVersionOf("junk"), 0);
}

TEST(SystemInformation, CommandLineArguments)
{
    // The program's own path is left out. The first argument contains a blank and comes back
    // alone, without quotes; "c d" is not part of the result.
    EXPECT_EQ(Vek::core::CommandLineArgumentsOf({"/opt/vek/drv", "a b", "c d"}), "a b");
    // With a plain first argument, all of them are joined by blanks. Quotes go around "x y" so
    // that its inner blank does not look like a separator.
    EXPECT_EQ(Vek::core::CommandLineArgumentsOf({"/opt/vek/drv", "-type", "12", "x y"}), "-type 12 \"x y\"");
    EXPECT_EQ(Vek::core::CommandLineArgumentsOf({"/opt/vek/drv"}), "");
}

TEST(SystemInformation, TheRunningProgram)
{
    // The names are expected literally, so the test program must be called vek_core_tests and lie
    // in a folder named core.
    EXPECT_EQ(GetProgramFileName(true), "vek_core_tests");
    EXPECT_THAT(GetProgramPath(false).str(), ::testing::EndsWith("/core/vek_core_tests"));
    EXPECT_THAT(GetProgramPath(true).str(), ::testing::EndsWith("/core/"));
    CStringArray arguments;
    ASSERT_TRUE(GetCommandLineArgumentList(arguments));
    EXPECT_THAT(arguments[0].str(), ::testing::EndsWith("vek_core_tests"));
    EXPECT_THAT(Vek::core::GetSystemDescription().str(), ::testing::StartsWith("Linux "));
    EXPECT_EQ(GetEnvironmentText(""), "");
    EXPECT_EQ(GetEnvironmentText("VEK_SURELY_UNSET_VARIABLE"), "");
    EXPECT_EQ(GetCurrentFolder(true).Right(1), "/");
}

TEST(SystemInformation, LanguageOfTheLocale)
{
    using Vek::TestSupport::ScopedEnvironment;
    {
        // The block ends this override before the next one is created, so the two never overlap.
        const ScopedEnvironment german("LC_ALL", "de_DE.UTF-8");
        // The results are Windows language IDs: 0x0407 is German (Germany) and 0x0409 English
        // (United States).
        EXPECT_EQ(GetUserUILanguage(), 0x0407);
    }
    {
        const ScopedEnvironment c("LC_ALL", "C");
        EXPECT_EQ(GetUserUILanguage(), 0x0409);
    }
    const ScopedEnvironment unknown("LC_ALL", "xx_YY");
    // An unknown locale gives 9, the primary language English without a country.
    EXPECT_EQ(GetUserUILanguage(), 9);
}

TEST(Privileges, CapabilitiesOfAStatusText)
{
    // CapPrm is a hexadecimal mask of Linux capabilities. 0x2800000 sets bit 25, CAP_SYS_TIME, and
    // bit 23, CAP_SYS_NICE. Both are needed, so the next mask, with bit 25 alone, is refused.
    EXPECT_TRUE(HasTimeAndPriorityPrivileges("Name:\tx\nCapPrm:\t0000000002800000\n"));
    EXPECT_FALSE(HasTimeAndPriorityPrivileges("CapPrm:\t0000000002000000\n"));
    EXPECT_FALSE(HasTimeAndPriorityPrivileges("no capabilities here"));
    // The expected value follows the effective user, so the test passes for root and for others.
    // Group membership is asserted for root only, since another user may or may not belong to the
    // group.
    EXPECT_EQ(IsAdminByAccessCheck(), geteuid() == 0);
    if (geteuid() == 0)
    {
        EXPECT_TRUE(IsUserInAdminGroup());
    }
}
} // namespace
