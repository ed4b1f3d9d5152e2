// The start and stop of the geodesy library: the default data folders, the geodetic settings file with its
// path macros, and the project folders the registry names.
#pragma once

#include <filesystem>
#include <memory>
#include <utility>

namespace Vek::geo2
{
// The six folders the library falls back on when no settings file names them.
struct data_folders
{
    std::filesystem::path public_folder;
    std::filesystem::path settings_folder;
    std::filesystem::path program_folder;
    std::filesystem::path project_folder;
    std::filesystem::path support_folder;
    std::filesystem::path app_data_folder;
};

// The settings step of start-up, and what a reload and a release do.
class geo2_init
{
public:
    virtual ~geo2_init() = default;

    // Reads the settings file again where it has not been read, the grid values from it, and the shift
    // model definitions.
    virtual void reload();
    // Empties the shift model catalogue; the settings stay.
    virtual void release();

    // Sets the settings file in the settings folder and, when it exists, defines the path macros; false
    // when there is no settings file.
    bool init_settings(const data_folders& folders);
    // The role paths and the four sub-directories "Setup", "Geoid", "Shift" and "NadCon".
    void apply_default_folders(const data_folders& folders);
};

class geo2_initializer : public geo2_init
{
public:
    void release() override;

    bool initialised = false;
};

// Once: the settings file, or the default folders where there is none. Again after geo2_shutdown.
void geo2_initialize();
void geo2_shutdown();
// Whether an initializer exists, active or not: one stays after a start whose settings step failed.
bool geo2_initializer_exists();
bool geo2_is_initialised();
// The initializer's reload: the settings, the grid values and both model catalogues read again; nothing
// without an initializer.
void geo2_reload();

// Never throws: a folder whose source fails stays empty.
data_folders default_data_folders();
// The parent folder of the project settings file and the project support folder that the current user's
// registry names under "Software\VEK"; empty where a value is missing or is not text.
std::pair<std::filesystem::path, std::filesystem::path> read_project_folders();
std::pair<std::filesystem::path, std::filesystem::path> try_read_project_folders();
// Sets the support and project roles from the registry.
void refresh_project_folders();
} // namespace Vek::geo2
