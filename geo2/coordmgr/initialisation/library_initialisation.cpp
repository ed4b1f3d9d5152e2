/*
 * Sets up and tears down the library state shared by the whole process. geo2_initialize finds the
 * data folders, opens the settings file or falls back to fixed folder names, and then loads the
 * grid model settings and three catalogues. One geo2_initializer, held by library_initializer,
 * records in its flag that this is done, so repeated calls return early. geo2_reload reads the
 * settings and two of the catalogues again, and geo2_shutdown releases the state and destroys the
 * object. The project folders come from the registry and can be refreshed on their own.
 */
#include "geo2/coordmgr/initialisation/library_initialisation.h"

#include "core/encoding/utf_conversion.h"
#include "geo2/coordmgr/catalogues/geoid_model_catalogue.h"
#include "geo2/coordmgr/catalogues/predefined_catalogue.h"
#include "geo2/coordmgr/catalogues/shift_model_catalogue.h"
#include "geo2/grids/geoids/geoid_registry.h"
#include "geo2/items/bases/geo_error.h"
#include "geo2/items/models/grid_settings.h"
#include "geo2/items/settings/geodetic_settings.h"
#include "platform/win32/KnownFolders.h"
#include "platform/win32/Registry.h"

#include <array>
#include <string>
#include <system_error>

namespace Vek::geo2
{
namespace
{
namespace fs = std::filesystem;
using settings::folder_kind;
using settings::path_role;

// Returns a reference so that callers can create and destroy the object in place. The language
// guards the construction of the static, but no lock guards the pointer, so start, reload and
// shutdown must not overlap between threads.
std::unique_ptr<geo2_initializer>& library_initializer()
{
    static std::unique_ptr<geo2_initializer> initializer;
    return initializer;
}

// The known folder joined with the suffix; empty when the folder is not there.
fs::path known_folder(int folder, const char* suffix)
{
    std::array<char, MAX_PATH> buffer{};
    // Returns before the join on failure, because the suffix alone would be a relative path into
    // the working directory.
    if (SHGetFolderPathA(nullptr, folder, nullptr, 0, buffer.data()) != S_OK)
        return {};
    return settings::join(fs::path(buffer.data()), suffix);
}

bool is_existing_directory(const fs::path& folder)
{
    // With an error_code, a folder that cannot be examined gives false instead of an exception.
    std::error_code error;
    return !folder.empty() && fs::is_directory(folder, error);
}

// A text value of the key, without its terminator; empty when it is absent or of another kind.
std::string text_value(HKEY key, const char* name)
{
    DWORD kind = REG_NONE;
    DWORD size = 0;
    // The first call asks only for kind and size, the second reads the data. A value that grew in
    // between fails the second call and gives an empty text. REG_EXPAND_SZ comes back with its
    // variables unexpanded.
    if (RegQueryValueExA(key, name, nullptr, &kind, nullptr, &size) != ERROR_SUCCESS ||
        (kind != REG_SZ && kind != REG_EXPAND_SZ))
        return {};
    std::string data(size, '\0');
    if (size > 0 && RegQueryValueExA(key, name, nullptr, &kind, reinterpret_cast<BYTE*>(data.data()),
                                     &size) != ERROR_SUCCESS)
        return {};
    data.resize(size);
    // Registry text may be stored with no terminator or with several, so the end is stripped one
    // character at a time.
    while (!data.empty() && data.back() == '\0')
        data.pop_back();
    return data;
}

std::u16string wide(const fs::path& folder)
{
    return utf8_to_wide(folder.string());
}
} // namespace

void geo2_init::reload()
{
    settings::load();
    load_grid_model_settings();
    // The catalogues come after the settings, and each is reset before it loads. The predefined
    // catalogue is not touched.
    wkt::geoid_model_catalogue::instance().reset();
    wkt::geoid_model_catalogue::instance().load();
    wkt::shift_model_catalogue::instance().reset();
    wkt::shift_model_catalogue::instance().load();
}

void geo2_init::release()
{
    // The grid and TIN loader registries are released here once they exist; the settings stay.
    release_geoid_registry();
    wkt::predefined_catalogue::instance().reset();
    wkt::geoid_model_catalogue::instance().reset();
    wkt::shift_model_catalogue::instance().reset();
}

bool geo2_init::init_settings(const data_folders& folders)
{
    // Only these two kinds of error are answered with false; others pass to the caller. The return
    // comes before the macros, so none is set in that case.
    try
    {
        settings::init(folders.settings_folder, "settings.xml");
    }
    catch (const geo_error&)
    {
        return false;
    }
    catch (const fs::filesystem_error&)
    {
        return false;
    }
    settings::set_macro(u"$PUBLIC_PATH$", wide(folders.public_folder));
    settings::set_macro(u"$SETTINGS_PATH$", wide(folders.settings_folder));
    settings::set_macro(u"$PROGRAM_PATH$", wide(folders.program_folder));
    settings::set_macro(u"$SUPPORT_PATH$", wide(folders.support_folder));
    settings::set_macro(u"$PROJECT_PATH$", wide(folders.project_folder));
    settings::set_macro(u"$APPDATA_PATH$", wide(folders.app_data_folder));
    return true;
}

// Called when init_settings failed, and after settings::load, so these values replace what the
// load gave for the same roles.
void geo2_init::apply_default_folders(const data_folders& folders)
{
    settings::set_path(path_role::public_data, wide(folders.public_folder));
    settings::set_path(path_role::settings, wide(folders.settings_folder));
    settings::set_path(path_role::program, wide(folders.program_folder));
    settings::set_path(path_role::app_data, wide(folders.app_data_folder));
    settings::set_path(path_role::support, wide(folders.support_folder));
    settings::set_path(path_role::project, wide(folders.project_folder));
    settings::set_directory(folder_kind::setup, u"Setup");
    settings::set_directory(folder_kind::geoid, u"Geoid");
    settings::set_directory(folder_kind::shift, u"Shift");
    settings::set_directory(folder_kind::nadcon, u"NadCon");
}

void geo2_initializer::release()
{
    // Makes a second release do nothing.
    if (!initialised)
        return;
    geo2_init::release();
    initialised = false;
}

void geo2_initialize()
{
    auto& initializer = library_initializer();
    if (!initializer)
        initializer = std::make_unique<geo2_initializer>();
    // Asked again, it looks for no folder: a process that runs many conversions asks it for each.
    if (initializer->initialised)
        return;
    const data_folders folders = default_data_folders();
    const bool has_settings_file = initializer->init_settings(folders);
    settings::load();
    // With a settings file only this path is overwritten; the other roles stay as settings::load
    // left them.
    if (has_settings_file)
        settings::set_path(path_role::app_data, wide(folders.app_data_folder));
    else
        initializer->apply_default_folders(folders);
    // After the folders, which give the grid files their data roots.
    load_grid_model_settings();
    wkt::geoid_model_catalogue::instance().load();
    wkt::shift_model_catalogue::instance().load();
    wkt::predefined_catalogue::instance().load();
    // Set last, so if a step above throws, the flag stays false and the next call runs all steps
    // again on the same object.
    initializer->initialised = true;
}

// An object whose start did not finish is destroyed without a release, since its flag is false.
// With no object at all the registry and catalogues are still cleared, because they are singletons
// that can be filled without geo2_initialize.
void geo2_shutdown()
{
    auto& initializer = library_initializer();
    if (initializer)
    {
        initializer->release();
        initializer.reset();
        return;
    }
    geo2_init().release();
}

// Also true after a start that failed half way; geo2_is_initialised tells the two apart.
bool geo2_initializer_exists()
{
    return library_initializer() != nullptr;
}

void geo2_reload()
{
    if (const auto& initializer = library_initializer())
        initializer->reload();
}

bool geo2_is_initialised()
{
    const auto& initializer = library_initializer();
    return initializer && initializer->initialised;
}

data_folders default_data_folders()
{
    data_folders folders;
    try
    {
        folders.public_folder = known_folder(CSIDL_COMMON_DOCUMENTS, "VEK/Shared/Geo/");
        folders.settings_folder = known_folder(CSIDL_PROGRAM_FILES_COMMON, "VEK/Geo/");
        folders.app_data_folder = known_folder(CSIDL_LOCAL_APPDATA, "VEK/");
        // The second location is tried only when the first is no existing directory, and its path
        // is kept without such a test.
        if (!is_existing_directory(folders.settings_folder))
            folders.settings_folder = known_folder(CSIDL_PROGRAM_FILES_COMMONX86, "VEK/Geo/");
        // This is the working directory of the process, which need not be the folder of the
        // executable. The call can throw, and then the project folders below are not read.
        folders.program_folder = fs::current_path();
        std::tie(folders.project_folder, folders.support_folder) = read_project_folders();
    }
    catch (const std::exception&)
    {
        // The folders found so far stand; the others stay empty.
    }
    return folders;
}

std::pair<fs::path, fs::path> read_project_folders()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\VEK", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return {};
    const fs::path settings_file(text_value(key, "ProjectSettingsFile 9"));
    const fs::path support(text_value(key, "ProjectSupportFolder 9"));
    RegCloseKey(key);
    // The first value names a file, so its folder is returned: "C:/Jobs/a.xml" gives "C:/Jobs". A
    // missing value gives an empty path.
    return {settings_file.parent_path(), support};
}

std::pair<fs::path, fs::path> try_read_project_folders()
{
    try
    {
        return read_project_folders();
    }
    catch (const std::exception&)
    {
        return {};
    }
}

void refresh_project_folders()
{
    // A missing key gives two empty paths, which replace those set earlier. Only the two path
    // roles change here, not the macros from init_settings.
    const auto [project, support] = try_read_project_folders();
    settings::set_path(path_role::support, wide(support));
    settings::set_path(path_role::project, wide(project));
}
} // namespace Vek::geo2
