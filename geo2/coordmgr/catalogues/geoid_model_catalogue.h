// The process-wide catalogue of installed geoid and height models: the descriptions of the ".wkt" files of
// the geoid folders, then those made from the entries of "GEOIDMODELS.xml", found by identifier, code, name,
// model file or as the best model of a vertical system at a place; and local models made from a file alone.
#pragma once

#include "geo2/coordmgr/catalogues/local_model_wkt.h"
#include "geo2/coordmgr/catalogues/model_info_list.h"
#include "geo2/coordmgr/models/geoid_model_info.h"
#include "geo2/items/models/geoid_model_list.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vek::geo2::wkt
{
using geoid_model_info_list = model_info_list<geoid_model_info>;

// The process's list of the descriptions read from ".wkt" files, created on first use and not loaded.
geoid_model_info_list& geoid_file_list();
// The process's list of the descriptions made from "GEOIDMODELS.xml", created on first use and not loaded.
geoid_model_info_list& geoid_model_list_file_list();

// The descriptions of the definition files of the geoid folders. A file that does not describe a model is
// passed over; one that cannot be read or names its model file outside the data folders is left out with a
// warning.
std::vector<std::shared_ptr<geoid_model_info>> load_geoid_model_files();

// The WKT model definition of one entry of the geoid model list.
using geoid_entry_wkt = std::function<std::string(const geoid_model_list_entry& entry)>;

// The descriptions of the entries of the geoid folder's "GEOIDMODELS.xml" whose number does not identify a
// description of the file list (looked into without loading it), in file order, each made from the text
// entry_wkt gives. Without the file or without entry_wkt, none.
std::vector<std::shared_ptr<geoid_model_info>>
load_geoid_model_list_models(const geoid_model_info_list& files, const geoid_entry_wkt& entry_wkt);

class geoid_model_catalogue
{
public:
    using pointer = std::shared_ptr<geoid_model_info>;

    // The process's catalogue over the two process lists, testing areas through the EPSG dataset.
    static geoid_model_catalogue& instance();

    geoid_model_catalogue(geoid_model_info_list& file_list, geoid_model_info_list& model_list_file_list,
                          model_area_test test);

    // Loads the file list; the model list's list is loaded by the first look-up that needs it.
    void load() { files.load(); }
    void reset();
    // Whether the file list is empty.
    bool empty() const { return files.empty(); }
    std::vector<pointer> entries() const { return files.entries(); }
    // The file list's descriptions followed by the model list's.
    std::vector<pointer> all() const;

    // Each searches the file list, then the model list's list.
    pointer find_by_id(const model_id& id) const;
    // Exact text.
    pointer find_by_name(const std::string& name) const;
    // The EPSG code of the model's transformation; 0 matches nothing.
    pointer find_by_code(int32_t code) const;
    // Ignoring case.
    pointer find_by_file_name(const std::string& file_name) const;
    std::string file_name_of(const model_id& id) const;

    // Of the models onto the vertical system whose area holds the place, the one of the latest year, the
    // first listed among equal years. A place must be given; the code 0 matches nothing.
    pointer best_for_point(int32_t vertical_code, double longitude, double latitude) const;

    // For the local model templates 900 and 1900, a new description of a local model of the file's bare
    // name, added to no list, whether or not its definition parses; for any other identifier find_by_id.
    pointer find_or_create(const model_id& id, const std::string& file_name,
                           const crs_wkt_source& crs_wkt) const;

private:
    template <class Predicate> pointer find_first(const Predicate& predicate) const;

    geoid_model_info_list& files;
    geoid_model_info_list& model_list;
    model_area_test in_area;
};
} // namespace Vek::geo2::wkt
