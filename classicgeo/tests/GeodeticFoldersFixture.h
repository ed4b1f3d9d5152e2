// Data folders of kinds 25, 23 and 22 in a temporary folder, installed as the classic geodesy's
// environment for one test, with user settings values the test sets.
#pragma once

#include "classicgeo/files/GeodeticEnvironment.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

class GeodeticFoldersFixture : public ::testing::Test, public Vek::classicgeo::GeodeticEnvironment
{
protected:
    GeodeticFoldersFixture() { m_previous = Vek::classicgeo::SetGeodeticEnvironment(this); }
    ~GeodeticFoldersFixture() override { Vek::classicgeo::SetGeodeticEnvironment(m_previous); }

    std::string DataFolder(int kind) const override
    {
        return kind == 25 || kind == 23 || kind == 22 ? m_root.Path("kind" + std::to_string(kind)) : "";
    }
    std::optional<std::string> ReadUserSetting(const char* valueName) const override
    {
        const auto found = settings.find(valueName);
        return found == settings.end() ? std::nullopt : std::optional(found->second);
    }
    std::vector<std::string> ProjectGeoidFolders(const Vek::project::ProjectFolders&) const override
    {
        return {};
    }

    // Writes a file into a data folder kind's sub-folder and returns its path.
    std::string Put(int kind, const std::string& subFolder, const std::string& name,
                    const std::string& content = "x") const
    {
        return m_root.Write("kind" + std::to_string(kind) + "/" + subFolder + "/" + name, content);
    }

    std::map<std::string, std::string> settings;

private:
    Vek::TestSupport::TempFolder m_root;
    Vek::classicgeo::GeodeticEnvironment* m_previous = nullptr;
};
