// A fresh temporary folder that the registry hives and the data-folder roots point into for one test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class TempSettingsFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vek-settings-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        setenv("VEK_REGISTRY_DIR", (m_folder + "/registry").c_str(), 1);
        unsetenv("VEK_REGISTRY_USER_FILE");
        unsetenv("VEK_REGISTRY_MACHINE_FILE");
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::string m_folder;
};
