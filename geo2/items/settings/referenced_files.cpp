/*
 * Keeps a list of data files with the outcome of looking each one up. Constructing a
 * referenced_file runs the search through the settings folders once and fixes path, time and
 * status, so a record does not follow later changes on disk until the file is added again. The
 * list is searched linearly by path or kind, and the first match counts. The look-up itself yields
 * found or not found; file_error enters through add_record.
 */
#include "geo2/items/settings/referenced_files.h"

#include "geo2/items/settings/geodetic_settings.h"

#include <algorithm>
#include <chrono>

namespace Vek::geo2
{
namespace
{
bool is_problem(const referenced_file& record)
{
    return record.status == referenced_file_status::not_found ||
           record.status == referenced_file_status::file_error;
}
} // namespace

referenced_file::referenced_file(const std::string& file_name, int32_t kind_value) : kind(kind_value)
{
    const std::filesystem::path name(file_name);
    // When the search comes back empty, join leaves the bare name, which path_exists below then
    // tests against the current directory.
    const std::filesystem::path resolved = settings::join(settings::locate_file_any_folder(name), name);
    path = resolved.string();
    check_time =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    status =
        settings::path_exists(resolved) ? referenced_file_status::found : referenced_file_status::not_found;
}

void referenced_files::add(const std::string& file_name, int32_t kind)
{
    // Resolved anew at each call, so adding a file again renews its status, time and kind but
    // keeps its place in the list. If "a.gsb" was stored as not found and now lies in "shift/",
    // the search by name finds the old record and the new path replaces it.
    const referenced_file resolved(file_name, kind);
    referenced_file existing;
    size_t index = 0;
    // A file found earlier is stored under its resolved path, one not found under its name.
    if (find_path(file_name, existing, index) || find_path(resolved.path, existing, index))
        records[index] = resolved;
    else
        records.push_back(resolved);
}

void referenced_files::add_record(const referenced_file& record)
{
    referenced_file existing;
    size_t index = 0;
    if (find_path(record.path, existing, index))
        records[index] = record;
    else
        records.push_back(record);
}

bool referenced_files::find_kind(int32_t kind, referenced_file& record, size_t& index) const
{
    const auto found =
        std::find_if(records.begin(), records.end(), [kind](const auto& r) { return r.kind == kind; });
    // On a miss, record and index keep the caller's values.
    if (found == records.end())
        return false;
    record = *found;
    index = static_cast<size_t>(found - records.begin());
    return true;
}

bool referenced_files::find_path(const std::string& path, referenced_file& record, size_t& index) const
{
    const auto found =
        std::find_if(records.begin(), records.end(), [&path](const auto& r) { return r.path == path; });
    if (found == records.end())
        return false;
    record = *found;
    index = static_cast<size_t>(found - records.begin());
    return true;
}

int32_t referenced_files::problem_count() const
{
    return static_cast<int32_t>(std::count_if(records.begin(), records.end(), is_problem));
}

std::string referenced_files::report() const
{
    std::string text;
    for (const referenced_file& record : records)
    {
        if (record.status == referenced_file_status::not_found)
            text += record.path + " not found. ";
        else if (record.status == referenced_file_status::file_error)
            text += record.path + " file error. ";
    }
    return text;
}

std::string referenced_files::path_of_kind(int32_t kind) const
{
    referenced_file record;
    size_t index = 0;
    // The result is empty when no record has this kind; a file that was not found still gives its
    // name.
    return find_kind(kind, record, index) ? record.path : std::string();
}

bool referenced_files::has_problem_in_kinds_1_2() const
{
    return std::any_of(records.begin(), records.end(),
                       [](const auto& r) { return is_problem(r) && (r.kind == 1 || r.kind == 2); });
}

bool referenced_files::has_problem_in_kind_3() const
{
    return std::any_of(records.begin(), records.end(),
                       [](const auto& r) { return is_problem(r) && r.kind == 3; });
}
} // namespace Vek::geo2
