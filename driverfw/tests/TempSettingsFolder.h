// A fresh temporary folder that the registry hives, the known folders and the current directory point
// into for one test.
#pragma once

#include "platform/win32/Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

class TempSettingsFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vek-settings-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        m_previousDirectory = std::filesystem::current_path();
        std::filesystem::create_directory(m_folder + "/Work");
        std::filesystem::current_path(m_folder + "/Work");
        setenv("VEK_REGISTRY_DIR", (m_folder + "/registry").c_str(), 1);
        setenv("VEK_COMMON_DOCUMENTS", (m_folder + "/Public").c_str(), 1);
        setenv("VEK_PROGRAM_FILES_COMMON", (m_folder + "/Common").c_str(), 1);
        setenv("VEK_PROGRAM_FILES_COMMON_X86", (m_folder + "/Common32").c_str(), 1);
        unsetenv("VEK_REGISTRY_USER_FILE");
        unsetenv("VEK_REGISTRY_MACHINE_FILE");
    }
    void TearDown() override
    {
        std::filesystem::current_path(m_previousDirectory);
        std::filesystem::remove_all(m_folder);
    }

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

    std::string m_folder;
    std::filesystem::path m_previousDirectory;
};
