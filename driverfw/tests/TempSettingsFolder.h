// A fresh temporary folder that the registry hives, the known folders and the current directory point
// into for one test.
#pragma once

#include "platform/win32/Registry.h"
#include "testsupport/Environment.h"
#include "testsupport/TempHive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class TempSettingsFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directory(m_folder + "/Work");
        std::filesystem::current_path(m_folder + "/Work");
    }
    void TearDown() override { std::filesystem::current_path(m_previousDirectory); }

    // Writes a text value, creating its key.
    static void SetText(HKEY hive, const char* path, const char* name, const std::string& text)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(hive, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                 static_cast<DWORD>(text.size() + 1)),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }

    Vek::TestSupport::TempHive m_hive;
    const std::string m_folder = m_hive.folder().path().string();
    const std::filesystem::path m_previousDirectory = std::filesystem::current_path();

private:
    using Scoped = Vek::TestSupport::ScopedEnvironment;
    Scoped m_public{"VEK_COMMON_DOCUMENTS", m_folder + "/Public"};
    Scoped m_common{"VEK_PROGRAM_FILES_COMMON", m_folder + "/Common"};
    Scoped m_common32{"VEK_PROGRAM_FILES_COMMON_X86", m_folder + "/Common32"};
};
