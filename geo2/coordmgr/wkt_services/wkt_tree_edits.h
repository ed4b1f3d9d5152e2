// Edits of WKT trees and texts for the coordinate-system catalogue and the transformation tools: authority
// and metadata removal, comparison without metadata, epoch updates, projection names and shift models.
#pragma once

#include "epsg/EpsgDatabase.h"
#include "geo2/wkt/wkt_object.h"

#include <string>
#include <string_view>

namespace Vek::geo2::wkt
{
// Each of these does nothing and returns false when the root has no children.
bool remove_own_authority(wkt_object& tree);
bool remove_epsg_authority(wkt_object& tree);
bool remove_authorities(wkt_object& tree);
bool remove_keyword_nodes(wkt_object& tree, std::string_view keyword);
bool remove_keyword_leaves(wkt_object& tree, std::string_view keyword);

// A trailing "METADATA" child of a container root; false on any other root.
bool remove_metadata(wkt_object& tree);
bool take_metadata(wkt_object& tree, wkt_object& metadata);
// False, appending nothing, when the old metadata was the root's only child.
bool replace_metadata(wkt_object& tree, const wkt_object& metadata);

// The tolerant comparison of the two definitions without their metadata; without strict, datums that
// carry only a name do not count either.
bool equivalent_wkt(const std::string& first, const std::string& second, bool strict);

// Puts the node in place of the time-dependent "PARAM_MT" of the first transformation that has one,
// keeping its EPSG authority last.
bool replace_time_dependent_parameters(wkt_object& tree, const wkt_object& parameters);
// The first time-dependent transformation of the text evaluated at the epoch (decimal year, 0 for the
// present) as a Helmert transformation; the text is left unchanged on failure.
bool update_time_dependent_transformation(std::string& text, double epoch);
// The text's whole set-up rewritten at the epoch; false with the text already changed when the updated
// text does not read back.
bool apply_epoch(std::string& text, double epoch);

// The first "PROJECTION" named after its EPSG method, else with underscores for blanks; compact text.
std::string normalize_projection_name(const std::string& text);
std::string normalize_projection_name(const EpsgDatabase& db, const std::string& text);

// The first "TRANSFORM" of the text, compact, with each of its "GEOGCS" children that carries the old EPSG
// code replaced by the new geographic system's text (the caller's EPSG text of the new code); empty without a
// "TRANSFORM".
std::string retarget_shift_model_wkt(const std::string& text, const std::string& new_geographic_text,
                                     epsg_code old_code);
} // namespace Vek::geo2::wkt
