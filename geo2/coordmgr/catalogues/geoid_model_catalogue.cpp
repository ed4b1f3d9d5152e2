/*
 * Keeps two process-wide lists of model descriptions and answers look-ups over them as one
 * catalogue. Text from either source, a definition file or a list entry turned into WKT, goes
 * through the same acceptance test before it becomes a description. Look-ups by one property try
 * the file list first and load the second list only on a miss, while the search by place goes
 * through both. The second list leaves out numbers the file list already holds, so that list has
 * to be filled first. Local template identifiers bypass both lists.
 */
#include "geo2/coordmgr/catalogues/geoid_model_catalogue.h"

#include "core/log/VLog.h"
#include "epsg/EpsgDatabase.h"
#include "geo2/coordmgr/catalogues/local_height_levels.h"
#include "geo2/coordmgr/catalogues/model_definition_files.h"

#include <exception>

namespace Vek::geo2::wkt
{
namespace
{
// The description of the text, or none when the text describes no model, its identifier does not read, or
// its model file lies outside the data folders; origin names the text in the warnings.
std::shared_ptr<geoid_model_info> accepted(const std::string& text, const std::string& origin)
{
    auto info = std::make_shared<geoid_model_info>();
    try
    {
        if (!info->parse(text))
            return nullptr;
    }
    catch (const std::exception& e)
    {
        VLog::Log(VLog::Warning, "geo2: geoid model definition %s is left out: %s", origin.c_str(), e.what());
        return nullptr;
    }
    // A description without a model file passes, since there is no path to test.
    if (!info->file_name.empty() && !stays_inside_data_folder(info->file_name))
    {
        VLog::Log(VLog::Warning,
                  "geo2: geoid model definition %s is left out: its model file '%s' lies outside "
                  "the data folders",
                  origin.c_str(), info->file_name.c_str());
        return nullptr;
    }
    return info;
}

bool is_local_template(const model_id& id)
{
    return id == model_id::from_code(local_geoid_model_template) ||
           id == model_id::from_code(local_level_model_template);
}
} // namespace

geoid_model_info_list& geoid_file_list()
{
    static geoid_model_info_list list(load_geoid_model_files);
    return list;
}

geoid_model_info_list& geoid_model_list_file_list()
{
    // The loader runs when the list is loaded, not when it is created, so the file list is
    // consulted in the state it has at that moment.
    static geoid_model_info_list list(
        []
        {
            return load_geoid_model_list_models(
                geoid_file_list(), [](const geoid_model_list_entry& entry)
                { return local_height_level_wkt(EpsgDatabase::instance(), entry); });
        });
    return list;
}

std::vector<std::shared_ptr<geoid_model_info>> load_geoid_model_files()
{
    std::vector<std::shared_ptr<geoid_model_info>> found;
    for (const std::string& file : model_definition_files({settings::folder_kind::geoid}))
        if (auto info = accepted(read_definition_text(file), "'" + file + "'"))
        {
            // Set here because the acceptance test sees only the text. Descriptions made from list
            // entries get no path in this way.
            info->file_path = file;
            found.push_back(std::move(info));
        }
    return found;
}

std::vector<std::shared_ptr<geoid_model_info>>
load_geoid_model_list_models(const geoid_model_info_list& files, const geoid_entry_wkt& entry_wkt)
{
    if (!entry_wkt)
        return {};
    const std::filesystem::path path =
        settings::find_file(geoid_model_list_file_name, settings::folder_kind::geoid);
    if (path.empty())
        return {};
    std::vector<std::shared_ptr<geoid_model_info>> found;
    for (const geoid_model_list_entry& entry : geoid_model_list(path.string()))
    {
        const model_id id = model_id::from_code(entry.number());
        // A definition file takes precedence over a list entry of the same number, and the entry's
        // text is then not even built.
        if (files.find_first([&id](const geoid_model_info& info) { return info.identifier == id; }))
            continue;
        if (auto info = accepted(entry_wkt(entry), "of entry " + std::to_string(entry.number()) + " of '" +
                                                       path.string() + "'"))
            found.push_back(std::move(info));
    }
    return found;
}

geoid_model_catalogue& geoid_model_catalogue::instance()
{
    // Both lists are created while the arguments are evaluated, before the catalogue is complete,
    // so at exit they are destroyed after it.
    static geoid_model_catalogue catalogue(geoid_file_list(), geoid_model_list_file_list(),
                                           epsg_point_in_area);
    return catalogue;
}

// The lists are held by reference and must outlive the catalogue.
geoid_model_catalogue::geoid_model_catalogue(geoid_model_info_list& file_list,
                                             geoid_model_info_list& model_list_file_list,
                                             model_area_test test)
    : files(file_list), model_list(model_list_file_list), in_area(std::move(test))
{
}

// Both go together because the second list was filtered against the first; keeping it could hide
// an entry or repeat one. Pointers already handed out stay valid through their shared ownership.
void geoid_model_catalogue::reset()
{
    files.reset();
    model_list.reset();
}

std::vector<geoid_model_catalogue::pointer> geoid_model_catalogue::all() const
{
    std::vector<pointer> found = files.entries();
    model_list.load();
    const std::vector<pointer> listed = model_list.entries();
    found.insert(found.end(), listed.begin(), listed.end());
    return found;
}

template <class Predicate>
geoid_model_catalogue::pointer geoid_model_catalogue::find_first(const Predicate& predicate) const
{
    if (pointer found = files.find_first(predicate))
        return found;
    // Reached only on a miss, so a model found among the files does not cause the model list to be
    // read.
    model_list.load();
    return model_list.find_first(predicate);
}

geoid_model_catalogue::pointer geoid_model_catalogue::find_by_id(const model_id& id) const
{
    return find_first([&id](const geoid_model_info& info) { return info.identifier == id; });
}

geoid_model_catalogue::pointer geoid_model_catalogue::find_by_name(const std::string& name) const
{
    return find_first([&name](const geoid_model_info& info) { return info.name == name; });
}

geoid_model_catalogue::pointer geoid_model_catalogue::find_by_code(int32_t code) const
{
    // Without this test, code 0 would match the first description whose transform_code is 0.
    if (code == 0)
        return nullptr;
    return find_first([code](const geoid_model_info& info) { return info.transform_code == code; });
}

geoid_model_catalogue::pointer geoid_model_catalogue::find_by_file_name(const std::string& file_name) const
{
    return find_first([&file_name](const geoid_model_info& info)
                      { return info.file_name_iequals(file_name); });
}

std::string geoid_model_catalogue::file_name_of(const model_id& id) const
{
    const pointer found = find_by_id(id);
    // An empty result means either an unknown identifier or a model that names no file.
    return found ? found->file_name : std::string();
}

geoid_model_catalogue::pointer geoid_model_catalogue::best_for_point(int32_t vertical_code, double longitude,
                                                                     double latitude) const
{
    if (vertical_code == 0 || longitude == no_place || latitude == no_place)
        return nullptr;
    pointer best;
    // The strict comparison keeps the earlier of two equal years: for matches of 2000, 2014 and
    // 2014 the second is returned. The vertical code is compared before the area test, so areas
    // are tested only for models of the right system. With no area test set, nothing matches.
    for (const pointer& match : all())
        if (match->vertical_crs_code == vertical_code && in_area &&
            in_area(match->area_name, longitude, latitude) &&
            (!best || match->reference_year > best->reference_year))
            best = match;
    return best;
}

geoid_model_catalogue::pointer geoid_model_catalogue::find_or_create(const model_id& id,
                                                                     const std::string& file_name,
                                                                     const crs_wkt_source& crs_wkt) const
{
    if (!is_local_template(id))
        return find_by_id(id);
    auto created = std::make_shared<geoid_model_info>();
    // The parse result is ignored, so the caller gets a non-null description even for a definition
    // that fails. Each call makes a separate object, which later look-ups do not find.
    created->parse(local_model_definition(id.code(), file_name, crs_wkt));
    return created;
}
} // namespace Vek::geo2::wkt
