// What the geodetic file look-up needs of the driver framework, which stands above the geodesy: the data
// folders by kind, the user's settings values and the project's geoid folders. The framework installs
// its implementation at start-up; with none installed no folder is known and no file is found.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Vek::project
{
class ProjectFolders;
} // namespace Vek::project

namespace Vek::classicgeo
{
class GeodeticEnvironment
{
public:
    virtual ~GeodeticEnvironment() = default;
    // The path of a data folder kind without a trailing separator; empty when it cannot be had.
    virtual std::string DataFolder(int kind) const = 0;
    // A text value of the user's settings of product 2, component 1; empty when it cannot be read.
    virtual std::optional<std::string> ReadUserSetting(const char* valueName) const = 0;
    // The folders of the project's geoid model files, in the order they are searched.
    virtual std::vector<std::string>
    ProjectGeoidFolders(const Vek::project::ProjectFolders& settings) const = 0;
    // The geoid folders of the project that the user's settings name as the current one; none by default.
    virtual std::vector<std::string> CurrentProjectGeoidFolders() const { return {}; }
    // Project settings of the current project (watching, mode 0), or a copy of the given ones; null when
    // none can be had. Only DeleteProjectSettings releases them.
    virtual Vek::project::ProjectFolders*
    NewProjectSettings(const Vek::project::ProjectFolders* /*source*/) const
    {
        return nullptr;
    }
    virtual void DeleteProjectSettings(Vek::project::ProjectFolders* /*settings*/) const {}
    // The project's "TEMP" folder without a trailing separator; empty when it cannot be had.
    virtual std::string ProjectTempFolder(const Vek::project::ProjectFolders& /*settings*/) const
    {
        return {};
    }
};

// Returns the previous one; null uninstalls.
GeodeticEnvironment* SetGeodeticEnvironment(GeodeticEnvironment* environment);
GeodeticEnvironment* GetGeodeticEnvironment();
} // namespace Vek::classicgeo
