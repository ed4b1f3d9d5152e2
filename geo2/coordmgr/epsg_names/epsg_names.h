// EPSG naming of a coordinate set-up read from WKT: every part takes the dataset's name where the dataset
// knows it, and a readable canonical name, without export prefixes and underscores, where it does not.
#pragma once

#include "epsg/EpsgDatabase.h"
#include "geo2/coordmgr/manager/coordinate_manager.h"

#include <memory>
#include <string>

namespace Vek::geo2
{
// The name without the first export prefix it begins with ("WG_", "WP_", "WV_", "WC_", "WD_", "W3_") and
// with blanks for underscores.
std::string canonical_name(const std::string& name);
// The text with the canonical names of its coordinate systems, datums and the like; parameter names stay.
std::string canonical_wkt(const std::string& text);

void apply_epsg_names(EpsgDatabase& db, coordinate_manager& manager, const geo2::authority& system_authority);
// Reads the text (as far as the reader gets) and names the set-up after the dataset.
std::unique_ptr<coordinate_manager> read_crs_with_epsg_names(EpsgDatabase& db, const std::string& text,
                                                             const geo2::authority& system_authority);

void apply_epsg_datum_names(EpsgDatabase& db, coordinate_manager& manager);
void apply_epsg_projection_name(EpsgDatabase& db, coordinate_manager& manager);
void apply_epsg_projection_component_name(EpsgDatabase& db, coordinate_manager& manager,
                                          const std::string& canonical_datum_name);
void apply_epsg_system_name(EpsgDatabase& db, coordinate_manager& manager);
// The map projection named after the conversion of the projected system; false when the dataset has none.
bool name_projection_from_crs_code(EpsgDatabase& db, coordinate_manager& manager, int32_t projected_code);
// The map projection named after the dataset's method; true when the name changed.
bool name_projection_from_method_code(EpsgDatabase& db, coordinate_manager& manager, int32_t method_code);
void canonicalise_projection_name(coordinate_manager& manager);
void set_projection_name(coordinate_manager& manager, const std::string& name,
                         const geo2::authority* method_authority = nullptr);
} // namespace Vek::geo2
