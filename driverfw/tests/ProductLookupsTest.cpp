/*
 * Tests the lookups that find a product's version, install folder and library folders in the
 * registry, together with the parsing and formatting of version texts they depend on. The
 * fixture's SetText plants values in the machine or user hive, the lookup under test runs, and its
 * result or the stored value is compared. The order of steps inside a test matters, since later
 * expectations build on values that earlier lines wrote.
 */
#include "driverfw/settings/ProductLookups.h"
#include "driverfw/settings/CVEKRegistry.h"
#include "driverfw/tests/TempSettingsFolder.h"
#include "platform/win32/VersionResource.h"
#include "testsupport/LogCapture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Lookups = TempSettingsFolder;

std::string ReadText(HKEY hive, const char* path, const char* name)
{
    CString value("<none>");
    ReadRegistryString(hive, path, name, value);
    return value.str();
}

TEST(ProductLookups, VersionNumbers)
{
    // Parsing stops at the first part that is not a number and leaves the rest zero: "1..2" ends
    // at its empty second part and gives 1, 0, 0, 0. A part too large for an int is clamped and
    // parsing goes on, so "99999999999.1" still yields 1 as its second number.
    struct Row
    {
        const char* text;
        std::array<int, 4> want;
    } rows[] = {
        {"9.5", {9, 5, 0, 0}},      {"2020.5.6.7", {2020, 5, 6, 7}},
        {"Settings", {0, 0, 0, 0}}, {"10.1-beta", {10, 1, 0, 0}},
        {"7", {7, 0, 0, 0}},        {"1..2", {1, 0, 0, 0}},
        {"", {0, 0, 0, 0}},         {"99999999999.1", {2147483647, 1, 0, 0}},
    };
    for (const auto& r : rows)
        EXPECT_EQ(ParseVersionNumber(r.text), r.want) << r.text;
    EXPECT_LT(VersionNumber("8.0"), VersionNumber("9.5"));
    EXPECT_LT(VersionNumber("9.5"), VersionNumber("9.5.1"));
    // Absent parts count as zero, so 9.5 and 9.5.0 are the same version and neither sorts before
    // the other.
    EXPECT_FALSE(VersionNumber("9.5") < VersionNumber("9.5.0"));
}

TEST(ProductLookups, ReleaseVersionText)
{
    // The two texts are joined with a dot. An empty second text is replaced by zeros, while an
    // empty first one empties the whole result.
    EXPECT_STREQ(Vek::driverfw::FormatReleaseVersion("1.2.3", "2020.05.06.7"), "1.2.3.2020.05.06.7");
    EXPECT_STREQ(Vek::driverfw::FormatReleaseVersion("1.2.3", ""), "1.2.3.0000.00.00.0");
    EXPECT_STREQ(Vek::driverfw::FormatReleaseVersion("", "2020.05.06.7"), "");
}

TEST_F(Lookups, InstallFolderOfTheHighestVersionInRange)
{
    // As plain text "9.5" would sort above "10.1", so the expected folders hold only if versions
    // are compared as numbers.
    for (const char* version : {"8.0", "9.5", "10.1"})
        SetText(HKEY_LOCAL_MACHINE, (std::string("SOFTWARE\\VEK\\Kolvane\\") + version).c_str(), "InstallDir",
                std::string("/opt/kolvane/") + version);
    // The lower bound is inclusive and the upper one exclusive. With "10" as upper bound, 10.1 is
    // out and 9.5 is the highest left; with "9.5", that version itself is out and 8.0 remains.
    struct Row
    {
        const char* label;
        const char* minVersion;
        const char* maxVersion;
        const char* want;
    } rows[] = {
        {"no bounds", "", "", "/opt/kolvane/10.1"},
        {"below 10", "", "10", "/opt/kolvane/9.5"},
        {"below 9.5 excludes 9.5", "", "9.5", "/opt/kolvane/8.0"},
        {"from 9.5", "9.5", "", "/opt/kolvane/10.1"},
        {"from 11, none there", "11", "", ""},
        {"from 8 below 9", "8", "9", "/opt/kolvane/8.0"},
    };
    const int product = 10;
    for (const auto& r : rows)
        EXPECT_EQ(GetInstallDir(product, r.minVersion, r.maxVersion), r.want) << r.label;

    HKEY key = nullptr;
    // Creates a version key without an InstallDir value. The highest version is picked from the
    // keys before its folder is read, so the lookup gives an empty text instead of falling back to
    // 10.1.
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\VEK\\Kolvane\\12.0", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(GetInstallDir(product, "", ""), "") << "the chosen version has no InstallDir";

    const int other = 3;
    try
    {
        GetInstallDir(other, "", "");
        ADD_FAILURE() << "product 3 is not supported";
    }
    catch (const std::exception& e)
    {
        EXPECT_STREQ(e.what(), "This function is not yet implemented for the passed product");
    }
}

TEST_F(Lookups, LibraryFoldersPreferTheCurrentUser)
{
    const char* key = "Software\\VEK\\Tobrin\\2.0";
    // A failed lookup must leave the caller's text as it was, so callers can preset a default.
    CString value("unchanged");
    EXPECT_FALSE(ReadTobrinDataFolder(value));
    EXPECT_STREQ(value, "unchanged");

    SetText(HKEY_LOCAL_MACHINE, key, "VEK_TOBRIN2_DATA", "/srv/machine");
    EXPECT_TRUE(ReadTobrinDataFolder(value));
    EXPECT_STREQ(value, "/srv/machine");
    // With a value in both hives the user's one wins, while the machine variant of the lookup
    // below still sees its own.
    SetText(HKEY_CURRENT_USER, key, "VEK_TOBRIN2_DATA", "/home/user");
    EXPECT_TRUE(ReadTobrinDataFolder(value));
    EXPECT_STREQ(value, "/home/user");
    EXPECT_TRUE(ReadTobrinDataFolderFromMachine(value));
    EXPECT_STREQ(value, "/srv/machine");

    // A write goes to both hives, so a user value cannot hide a newly written machine value.
    EXPECT_TRUE(WriteTobrinProgramFolder(CString("/opt/tobrin")));
    EXPECT_EQ(ReadText(HKEY_CURRENT_USER, key, "VEK_TOBRIN2_PATH"), "/opt/tobrin");
    EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, key, "VEK_TOBRIN2_PATH"), "/opt/tobrin");
    EXPECT_EQ(ReadText(HKEY_CURRENT_USER, key, "VEK_TOBRIN2_DATA"), "/home/user");
    EXPECT_TRUE(ReadTobrinProgramFolder(value));
    EXPECT_STREQ(value, "/opt/tobrin");
    EXPECT_TRUE(WriteTobrinDataFolder(CString("/data")));
    EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, key, "VEK_TOBRIN2_DATA"), "/data");
}

TEST_F(Lookups, ReleaseVersionFromTheMachineElseFromTheBuild)
{
    SetText(HKEY_LOCAL_MACHINE, "Software\\VEK\\Pindel\\2.0", "Release Version", "2.0.17");
    SetText(HKEY_LOCAL_MACHINE, "Software\\VEK\\Pindel\\2.0", "Other", "o");
    // The provider starts out on the current user's hive, while the release version was stored
    // under the machine's. The lookup has to switch it over, which the later ReadString of "Other"
    // confirms.
    CVEKRegistry provider(2, 3, HKEY_CURRENT_USER, false);
    CString release;
    std::vector<std::pair<VLog::eSeverity, std::string>> lines;
    // Level and flags belong to the log as a whole, not to this test, so the old values are kept
    // and put back once the lines are captured.
    const int level = VLog::SetLevel(2);
    const int flags = VLog::SetFlags(VLog::OutputSignal);
    Vek::TestSupport::LogCapture log;
    EXPECT_TRUE(provider.GetReleaseVersion("Pindel", "2.0", &release, true));
    log.Stop();
    lines = log.SeveritiesAndTexts();
    VLog::SetFlags(flags);
    VLog::SetLevel(level);
    EXPECT_STREQ(release, "2.0.17");
    EXPECT_EQ(lines, (std::vector<std::pair<VLog::eSeverity, std::string>>{
                         {VLog::Info, "Product: Pindel\nVersion: 2.0\nProduct Release Version: 2.0.17"}}))
        << "shown as a log line";
    CString other;
    EXPECT_TRUE(provider.ReadString("Other", other)) << "the provider now reads the product's key";
    EXPECT_STREQ(other, "o");

    // The test program's own version resource decides the fallback. Computing the expected text
    // the same way lets the test hold with or without such a resource: with no product version the
    // text is empty and the call must return false.
    const CString built =
        Vek::driverfw::FormatReleaseVersion(Vek::platform::QueryVersionString("ProductVersion"),
                                            Vek::platform::QueryVersionString("FileVersion"));
    // The marker text shows that the output is overwritten even when the fallback turns out empty.
    release = "before";
    EXPECT_EQ(provider.GetReleaseVersion("Nothing", "1.0", &release, false), !built.IsEmpty());
    EXPECT_EQ(release, built);
    EXPECT_EQ(provider.ReadString("Other", other), 0) << "no such key: the provider has none";

    DWORD number = 0;
    HKEY key = nullptr;
    const DWORD stored = 0xCAFE;
    ASSERT_EQ(
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Numbers", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, "n", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&stored), 4),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_TRUE(ReadRegistryDword(HKEY_LOCAL_MACHINE, "Numbers", "n", &number));
    EXPECT_EQ(number, 0xCAFEu);
    EXPECT_FALSE(ReadRegistryDword(HKEY_LOCAL_MACHINE, "Missing", "n", &number));
}
} // namespace
