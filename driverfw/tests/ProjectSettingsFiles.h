// Project folders with settings files written by make_project_settings.py, for the project settings tests.
#pragma once

#include "driverfw/settings/CVEKRegistry.h"
#include "driverfw/tests/TempSettingsFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class ProjectSettingsFiles : public TempSettingsFolder
{
protected:
    // Writes folder/name of the given version with the script's overrides ("J=13 root=/x") and returns
    // its path.
    std::string MakeSettings(const std::string& folder, const std::string& name, int version,
                             const std::string& overrides = "") const
    {
        std::filesystem::create_directories(folder);
        const std::string path = folder + "/" + name;
        const std::string command = "/usr/bin/python3 " VEK_SOURCE_DIR
                                    "/driverfw/tests/make_project_settings.py '" +
                                    path + "' " + std::to_string(version) + " " + overrides;
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return path;
    }

    std::string Harbour() const { return m_folder + "/Survey/Harbour"; }

    // Names the file in the registry value that mode 0 reads.
    static void Register(const std::string& path)
    {
        CVEKRegistry provider(0, 0, HKEY_CURRENT_USER, false);
        ASSERT_EQ(provider.WriteString("ProjectSettingsFile 9", CString(path)), 1);
    }

    static std::string ReadText(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};
