#include "driverfw/settings/RegistryMaintenance.h"
#include "driverfw/tests/TempSettingsFolder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using Maintenance = TempSettingsFolder;

std::string QueryText(HKEY hive, const char* path, const char* name)
{
    CString value("<none>");
    HKEY key = nullptr;
    if (RegOpenKeyExA(hive, path, 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS)
    {
        Vek::driverfw::QueryRegistryText(key, name, value);
        RegCloseKey(key);
    }
    return value.str();
}

// The names below a key, sub-keys first, as "key:" and "value=text" entries.
std::vector<std::string> Listing(const char* path)
{
    std::vector<std::string> entries;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return entries;
    char name[300];
    DWORD nameSize = sizeof name;
    for (DWORD i = 0;
         RegEnumKeyExA(key, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
         ++i, nameSize = sizeof name)
        entries.push_back(std::string(name) + ":");
    DWORD size = 0;
    for (DWORD i = 0;
         RegEnumValueA(key, i, name, &nameSize, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS;
         ++i, nameSize = sizeof name)
        entries.push_back(std::string(name) + "=" + std::to_string(size));
    RegCloseKey(key);
    return entries;
}

TEST_F(Maintenance, CopySettingsCopiesAWholeTree)
{
    CVEKRegistry source(CString("Source"), 2, 3, HKEY_CURRENT_USER, false);
    CVEKRegistry nested(CString("Source"), CString("Settings\\Inner"), 2, 3, HKEY_CURRENT_USER, false);
    CVEKRegistry destination(CString("Target"), 2, 3, HKEY_CURRENT_USER, false);
    ASSERT_TRUE(source.WriteInt("a", 1));
    ASSERT_TRUE(nested.WriteString("b", CString("text")));
    std::vector<BYTE> big(5000, 0x5A);
    ASSERT_TRUE(nested.WriteBinary("big", big.data(), static_cast<int>(big.size())));

    CVEKRegistry same(CString("Source"), 2, 3, HKEY_CURRENT_USER, false);
    EXPECT_TRUE(CopySettings(&source, &same, CString()));
    EXPECT_FALSE(CopySettings(&source, &same, CString("Copy")));

    ASSERT_TRUE(CopySettings(&source, &destination, CString("Copy")));
    const char* copy = "Software\\VEK\\VALDo\\8.0\\Drivers\\Target\\Copy";
    EXPECT_EQ(Listing(copy), Listing("Software\\VEK\\VALDo\\8.0\\Drivers\\Source"));
    EXPECT_EQ(Listing("Software\\VEK\\VALDo\\8.0\\Drivers\\Target\\Copy\\Settings\\Inner\\Settings"),
              (std::vector<std::string>{"b=5", "big=5000"}))
        << "a value over 1024 bytes is copied whole";
}

TEST_F(Maintenance, AKeyCopiedIntoItselfLeavesOutItsCopy)
{
    SetText(HKEY_CURRENT_USER, "Self\\Child", "v", "1");
    SetText(HKEY_CURRENT_USER, "Self", "w", "2");
    HKEY self = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Self", 0, KEY_ALL_ACCESS, &self), ERROR_SUCCESS);
    EXPECT_EQ(CVEKRegistry::CopyKeyTree(self, self, CString("Copy")), ERROR_SUCCESS);
    RegCloseKey(self);
    EXPECT_EQ(Listing("Self\\Copy"), (std::vector<std::string>{"Child:", "w=2"}));
    EXPECT_EQ(QueryText(HKEY_CURRENT_USER, "Self\\Copy\\Child", "v"), "1");
}

TEST_F(Maintenance, MigrationCopiesTheOldVersionOnce)
{
    SetText(HKEY_CURRENT_USER, "Software\\VEK\\VALDo\\7.0\\Drivers\\X\\Settings", "Log level", "3");
    SetText(HKEY_CURRENT_USER, "Software\\VEK\\VALDo\\7.0", "top", "t");
    CVEKRegistry::MigrateSettings(3);
    EXPECT_FALSE(RegistryKeyExists(nullptr, 2, 0)) << "only product 2 migrates";

    CVEKRegistry::MigrateSettings(2);
    EXPECT_EQ(QueryText(HKEY_CURRENT_USER, "Software\\VEK\\VALDo\\8.0\\Drivers\\X\\Settings", "Log level"),
              "3");
    EXPECT_EQ(QueryText(HKEY_CURRENT_USER, "Software\\VEK\\VALDo\\8.0", "top"), "t");

    SetText(HKEY_CURRENT_USER, "Software\\VEK\\VALDo\\7.0", "later", "l");
    CVEKRegistry::MigrateSettings(2);
    EXPECT_EQ(QueryText(HKEY_CURRENT_USER, "Software\\VEK\\VALDo\\8.0", "later"), "<none>");
}

TEST_F(Maintenance, ExistenceAndDeletion)
{
    CVEKRegistry settings(CString("Gone"), 2, 3, HKEY_CURRENT_USER, false);
    SetText(HKEY_CURRENT_USER, "Software\\VEK\\VALDo\\8.0\\Drivers\\Gone", "direct", "d");
    EXPECT_STREQ(GetProductRegistryName(2, 3), "VEK\\VALDo\\8.0\\Drivers");
    EXPECT_TRUE(RegistryKeyExists("Gone", 2, 3));
    EXPECT_FALSE(RegistryKeyExists("Never", 2, 3));

    EXPECT_TRUE(DeleteSettingsValue("Gone", CString(), CString("direct"), 2, 3));
    EXPECT_FALSE(DeleteSettingsValue("Gone", CString(), CString("direct"), 2, 3));

    CVEKRegistry deeper(CString("Gone"), CString("Sub"), 2, 3, HKEY_CURRENT_USER, false);
    DeleteSettingsTree("Gone", CString("Sub"), 2, 3);
    EXPECT_FALSE(RegistryKeyExists("Gone\\Sub", 2, 3));
    EXPECT_TRUE(RegistryKeyExists("Gone", 2, 3));
    DeleteSettingsTree("Gone", 2, 3);
    EXPECT_FALSE(RegistryKeyExists("Gone", 2, 3));
}

} // namespace
