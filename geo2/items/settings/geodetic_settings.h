// The geodesy library's process-wide settings: the named values of the settings file "settings.xml", the
// folder of each path role, the sub-directory of each data-folder kind and the path macros; and the search
// for data files through them.
//
// Texts are wide (UTF-16), paths std::filesystem paths. The state has no lock: library initialisation
// fills it on one thread before the library is used; afterwards it is read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace Vek::geo2::settings
{
enum class path_role : int32_t
{
    unspecified = 0,
    project = 1,
    support = 2,
    public_data = 3,
    settings = 4,
    program = 5,
    app_data = 6,
};

enum class folder_kind : int32_t
{
    none = 0,
    geoid = 1,
    shift = 2,
    nadcon = 3,
    setup = 4,
};

using role_paths = std::vector<std::pair<path_role, std::u16string>>;
using kind_directories = std::vector<std::pair<folder_kind, std::u16string>>;

// Sets the settings file and clears what was loaded; throws geo_error when nothing exists at the path (the
// path is set all the same).
bool init(const std::filesystem::path& file);
bool init(const std::filesystem::path& folder, const std::filesystem::path& file_name);
// Reads the file once; false for a missing or invalid file. A file that failed is read again only once it
// has changed. Never throws.
bool load();
// Forgets the loaded file, its values and role paths; the sub-directories and macros stay.
void clear();

// Each loads the file first; none throws. Numbers are read in the C locale.
std::u16string value(const std::string& name);
std::string value_utf8(const std::string& name);
std::u16string value_or(const std::string& name, const std::u16string& fallback);
std::string get_string(const std::string& name, const std::string& fallback);
int32_t get_int(const std::string& name, int32_t fallback);
double get_double(const std::string& name, double fallback);
// Without loading.
void set_value(const std::string& name, const std::u16string& text);

// A name that begins and ends with "$". A non-empty value ends in exactly one separator; every stored role
// path and sub-directory is expanded again.
void set_macro(const std::u16string& name, const std::u16string& value);
// Each macro's occurrences replaced by its value, the macros in name order. Text that a replacement put in
// is not searched again for the same macro, so a value that names its own macro ends.
std::u16string expand_macros(const std::u16string& text);

// Texts are stored normalised (trimmed, forward slashes, one final slash) unless they are a bare macro name
// still to be defined; role and kind 0 are not set by the single setters.
std::u16string role_path(path_role role);
void set_path(path_role role, const std::u16string& text);
void set_paths(const role_paths& list);
// The roles whose folders are usable: neither empty nor an undefined macro.
role_paths paths();
void remove_unresolved_paths();
std::u16string directory(folder_kind kind);
void set_directory(folder_kind kind, const std::u16string& text);
void set_directories(const kind_directories& list);
kind_directories directories();
void remove_unresolved_directories();

std::string path_role_name(path_role role);
std::string folder_kind_name(folder_kind kind);
path_role path_role_from_name(const std::string& name);
folder_kind folder_kind_from_name(const std::string& name);

// The role's folder joined with the kind's sub-directory (the folder alone for kind 0); empty when either is
// missing.
std::filesystem::path data_directory(path_role role, folder_kind kind);
// data_directory joined with the file name, without testing that it exists.
std::filesystem::path file_path(const std::filesystem::path& file_name, path_role role, folder_kind kind);
// Every usable role's folder joined with the kind's sub-directory, where that exists.
std::vector<std::filesystem::path> data_directories(folder_kind kind);
// Whether the file exists in the directory (normalised; empty is the current directory); found is the
// normalised directory.
bool find_in_directory(const std::filesystem::path& file_name, const std::filesystem::path& folder,
                       std::filesystem::path& found);
// The directory in which the file lies: the kind's sub-directory on its own, then under each role path in
// role order; empty when not found.
std::filesystem::path locate_file(const std::filesystem::path& file_name, folder_kind kind);
// The file's path, or empty.
std::filesystem::path find_file(const std::filesystem::path& file_name, folder_kind kind);
// The first directory that locate_file finds over the stored kinds in ascending order.
std::filesystem::path locate_file_any_folder(const std::filesystem::path& file_name);

// Whether something exists at the path: not-found errors mean absent, other errors throw
// std::filesystem::filesystem_error.
bool path_exists(const std::filesystem::path& path);
// The left part, a "/" when neither side brings one, and the right part.
std::filesystem::path join(const std::filesystem::path& left, const std::filesystem::path& right);
} // namespace Vek::geo2::settings
