/*
 * Reads predefined coordinate systems from a line-based file into a shared list and keeps two
 * indexes over it, by code and by name. load() must run before the look-ups find anything; they
 * then go through the indexes, and the WKT is built anew on each request from the dataset and the
 * model catalogues. The list and the indexes have separate locks, and the entries are shared
 * pointers, so one already handed out survives a reset.
 */
#include "geo2/coordmgr/catalogues/predefined_catalogue.h"

#include "geo2/items/settings/geodetic_settings.h"

#include <fstream>
#include <mutex>

namespace Vek::geo2::wkt
{
predefined_list& predefined_file_list()
{
    static predefined_list list(load_predefined_entries);
    return list;
}

std::vector<std::shared_ptr<predefined_info>> load_predefined_file(const std::string& path)
{
    std::vector<std::shared_ptr<predefined_info>> found;
    if (path.empty())
        return found;
    // A file that does not open makes the first getline fail, so the result is simply empty.
    std::ifstream stream(path);
    std::string line;
    while (std::getline(stream, line))
    {
        if (line.empty() || line.front() == '#')
            continue;
        auto entry = std::make_shared<predefined_info>();
        if (entry->parse_line(line))
            found.push_back(std::move(entry));
    }
    return found;
}

std::vector<std::shared_ptr<predefined_info>> load_predefined_entries()
{
    return load_predefined_file(
        settings::find_file(predefined_file_name, settings::folder_kind::setup).string());
}

predefined_catalogue& predefined_catalogue::instance()
{
    // Creating the catalogue loads nothing; find_by_code and find_by_name return null until load()
    // is called.
    static predefined_catalogue catalogue(EpsgDatabase::instance(), geoid_model_catalogue::instance(),
                                          shift_model_catalogue::instance(), predefined_file_list());
    return catalogue;
}

// The references must outlive the catalogue. The shift catalogue is const here, so its load() has
// to be called elsewhere before an entry's shift model can be found.
predefined_catalogue::predefined_catalogue(EpsgDatabase& db, const geoid_model_catalogue& geoid_models,
                                           const shift_model_catalogue& shift_models, predefined_list& list)
    : dataset(db), geoids(geoid_models), shifts(shift_models), records(list)
{
}

void predefined_catalogue::load()
{
    // Both maps are built without the index lock, which is then held only for the moves, so
    // readers wait briefly. A repeated call does not read the file again but still rebuilds the
    // maps.
    records.load();
    std::map<uint32_t, pointer> codes;
    std::map<std::string, pointer> names;
    for (const pointer& entry : records.entries())
    {
        codes[static_cast<uint32_t>(entry->code)] = entry;
        names[entry->name] = entry;
    }
    std::unique_lock lock(index_mutex);
    by_code = std::move(codes);
    by_name = std::move(names);
}

void predefined_catalogue::reset()
{
    records.reset();
    std::unique_lock lock(index_mutex);
    by_code.clear();
    by_name.clear();
}

predefined_catalogue::pointer predefined_catalogue::find_by_code(int32_t code) const
{
    // The cast matches the one in load(): code -1 is stored and sought as 4294967295.
    std::shared_lock lock(index_mutex);
    const auto found = by_code.find(static_cast<uint32_t>(code));
    return found == by_code.end() ? nullptr : found->second;
}

predefined_catalogue::pointer predefined_catalogue::find_by_name(const std::string& name) const
{
    std::shared_lock lock(index_mutex);
    const auto found = by_name.find(name);
    return found == by_name.end() ? nullptr : found->second;
}

std::string predefined_catalogue::wkt_of(const pointer& entry) const
{
    return entry ? entry->wkt(dataset, geoids, shifts) : std::string();
}

std::string predefined_catalogue::wkt_by_code(int32_t code) const
{
    return wkt_of(find_by_code(code));
}

std::string predefined_catalogue::wkt_by_name(const std::string& name) const
{
    return wkt_of(find_by_name(name));
}
} // namespace Vek::geo2::wkt
