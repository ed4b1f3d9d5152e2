/*
 * Loads the grid shift model definitions from two data folders and answers look-ups over them. The
 * loader parses each file, drops the unusable ones and hands the rest to a shared list, which runs
 * it on the first load(). The simple look-ups return the first match in list order. The best_for
 * functions collect the matches, filter them by place through the area test, and let best_of
 * choose one; null means no match.
 */
#include "geo2/coordmgr/catalogues/shift_model_catalogue.h"

#include "core/log/VLog.h"
#include "core/text/StringFunctions.h"
#include "geo2/coordmgr/catalogues/model_definition_files.h"

#include <exception>

namespace Vek::geo2::wkt
{
shift_model_list& shift_file_list()
{
    static shift_model_list list(load_shift_model_files);
    return list;
}

std::vector<std::shared_ptr<shift_model_info>> load_shift_model_files()
{
    std::vector<std::shared_ptr<shift_model_info>> found;
    // Files of the shift folder come before those of the NADCON folder, so a first-match look-up
    // prefers them when both hold the same name or code.
    for (const std::string& file :
         model_definition_files({settings::folder_kind::shift, settings::folder_kind::nadcon}))
    {
        auto info = std::make_shared<shift_model_info>();
        try
        {
            // A false result skips the file without a message, while an exception is logged below.
            // Catching it here matters: an exception leaving the loader would keep the whole list
            // unloaded.
            if (!info->parse(read_definition_text(file)))
                continue;
        }
        catch (const std::exception& e)
        {
            VLog::Log(VLog::Warning, "geo2: shift model definition '%s' is left out: %s", file.c_str(),
                      e.what());
            continue;
        }
        // A definition without a data file name is accepted as it is; only a given name has to
        // pass the folder check.
        if (!info->model_file.empty() && !stays_inside_data_folder(info->model_file))
        {
            VLog::Log(VLog::Warning,
                      "geo2: shift model definition '%s' is left out: its data file '%s' lies outside "
                      "the data folders",
                      file.c_str(), info->model_file.c_str());
            continue;
        }
        info->definition_file = file;
        found.push_back(std::move(info));
    }
    return found;
}

shift_model_catalogue& shift_model_catalogue::instance()
{
    static shift_model_catalogue catalogue(shift_file_list(), epsg_point_in_area);
    return catalogue;
}

// The list is held by reference and must outlive the catalogue; the area test is moved in and
// owned.
shift_model_catalogue::shift_model_catalogue(shift_model_list& list, area_test test)
    : files(list), in_area(std::move(test))
{
}

shift_model_catalogue::pointer shift_model_catalogue::find_by_id(const model_id& id) const
{
    return files.find_first([&id](const shift_model_info& info) { return info.id == id; });
}

shift_model_catalogue::pointer shift_model_catalogue::find_by_name(const std::string& name) const
{
    return files.find_first([&name](const shift_model_info& info) { return info.name == name; });
}

shift_model_catalogue::pointer shift_model_catalogue::find_by_code(int32_t code) const
{
    // Without this, code 0 would find a description whose transformation_code is 0.
    if (code == 0)
        return nullptr;
    return files.find_first([code](const shift_model_info& info)
                            { return info.transformation_code == code; });
}

shift_model_catalogue::pointer shift_model_catalogue::find_by_file_name(const std::string& file_name) const
{
    return files.find_first([&file_name](const shift_model_info& info)
                            { return info.matches_file(file_name); });
}

std::string shift_model_catalogue::file_name_of(const model_id& id) const
{
    const pointer found = find_by_id(id);
    return found ? found->model_file : std::string();
}

bool shift_model_catalogue::place_in_area(const shift_model_info& info, double longitude,
                                          double latitude) const
{
    // With an empty area test no place lies in any area, instead of the call throwing
    // std::bad_function_call.
    return in_area && in_area(info.area_name, longitude, latitude);
}

shift_model_catalogue::pointer shift_model_catalogue::best_of(const std::vector<pointer>& matches) const
{
    pointer best;
    // Only a strictly greater reserved_number replaces the current best, so equal numbers keep the
    // earlier entry: numbers 1, 3, 3 choose the second. An empty list gives null.
    for (const pointer& match : matches)
        if (!best || match->reserved_number > best->reserved_number)
            best = match;
    return best;
}

shift_model_catalogue::pointer shift_model_catalogue::best_for_systems(int32_t first_code,
                                                                       int32_t second_code, double longitude,
                                                                       double latitude) const
{
    // Models whose definitions name no system codes would otherwise answer for an unknown system.
    if (first_code == 0 || second_code == 0)
        return nullptr;
    // One coordinate equal to -999.0 is enough to drop the area filter.
    const bool no_point = longitude == no_place || latitude == no_place;
    return best_of(files.find_all(
        [&](const shift_model_info& info)
        {
            const bool systems =
                (info.source_crs_code == first_code && info.target_crs_code == second_code) ||
                (info.source_crs_code == second_code && info.target_crs_code == first_code);
            // The systems are compared first, so the area test runs only for models that fit. It
            // runs under the list's shared lock and must not load or reset this list.
            return systems && (no_point || place_in_area(info, longitude, latitude));
        }));
}

shift_model_catalogue::pointer shift_model_catalogue::best_for_code(int32_t code, double longitude,
                                                                    double latitude) const
{
    // The reserved code is 0 in every definition: the code 0 would otherwise match every model.
    if (code == 0 || longitude == no_place || latitude == no_place)
        return nullptr;
    // Unlike best_for_systems, the area test cannot be left out here: without a place the function
    // has already returned null.
    return best_of(files.find_all(
        [&](const shift_model_info& info)
        {
            return (info.projected_crs_code == code || info.reserved_code == code) &&
                   place_in_area(info, longitude, latitude);
        }));
}
} // namespace Vek::geo2::wkt
