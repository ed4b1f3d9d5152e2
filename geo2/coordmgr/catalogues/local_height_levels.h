// The WKT model definitions of the entries of the geoid model list "GEOIDMODELS.xml": one TRANSFORM per
// entry with the model, the geographic system of its file datum, for level models the local height level
// system, and the vertical system EPSG 5714.
#pragma once

#include "epsg/EpsgDatabase.h"
#include "geo2/items/models/geoid_model_list.h"
#include "geo2/wkt/wkt_object.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Vek::geo2::wkt
{
// True for an entry number that is to be left out.
using entry_number_filter = std::function<bool(int32_t number)>;

// The EPSG geographic system of a file datum name, compared whole and ignoring case; 4326 for any other.
epsg_code geographic_crs_code_of_datum(const std::string& datum_name);

// Appends the dataset's system of the code; nothing when the dataset lacks it.
void add_epsg_crs(EpsgDatabase& db, wkt_object& node, epsg_code code);

// The entry's TRANSFORM node; an empty node when no geoid can be made of the entry (a calculation kind
// without a geoid form, such as manual heights or survey lines).
wkt_object local_height_level_node(EpsgDatabase& db, const geoid_model_list_entry& entry);
// The compact text of the entry's node; empty as the node is.
std::string local_height_level_wkt(EpsgDatabase& db, const geoid_model_list_entry& entry);

// The definitions of the file's entries that skip leaves in, in file order; entries of which no geoid can
// be made are passed over with a warning. An empty skip predicate throws std::bad_function_call.
std::vector<std::string> local_height_level_wkts_in_file(EpsgDatabase& db, const std::string& path,
                                                         const entry_number_filter& skip);
// Those of "GEOIDMODELS.xml" in the geoid data folder; none without the file.
std::vector<std::string> local_height_level_wkts(EpsgDatabase& db, const entry_number_filter& skip);
} // namespace Vek::geo2::wkt
