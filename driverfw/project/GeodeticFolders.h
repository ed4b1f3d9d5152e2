// The framework's side of the classic geodesy's file look-up: the data folders, the user's geodetic
// settings and the project's geoid folders.
#pragma once

#include "classicgeo/files/GeodeticEnvironment.h"

namespace Vek::project
{
class GeodeticFolders : public Vek::classicgeo::GeodeticEnvironment
{
public:
    std::string DataFolder(int kind) const override;
    std::optional<std::string> ReadUserSetting(const char* valueName) const override;
    // The project folder's geoid sub-folder unless the settings keep that kind under the settings folder,
    // then the settings folder's.
    std::vector<std::string> ProjectGeoidFolders(const Vek::project::ProjectFolders& settings) const override;
    // Those of the project named by "ProjectSettingsFile 9", read without a watcher.
    std::vector<std::string> CurrentProjectGeoidFolders() const override;
    Vek::project::ProjectFolders*
    NewProjectSettings(const Vek::project::ProjectFolders* source) const override;
    void DeleteProjectSettings(Vek::project::ProjectFolders* settings) const override;
    std::string ProjectTempFolder(const Vek::project::ProjectFolders& settings) const override;
};

// Installs one process-wide GeodeticFolders for the classic geodesy.
void InstallGeodeticFolders();
} // namespace Vek::project
