// The fixed texts and name sets that the transform subsystem compares and writes, and its one conversion
// lock.
#pragma once

#include <cstdint>
#include <mutex>
#include <set>
#include <string>

// The geoid model list.
extern const std::string geoid_model_list_file_name;
extern const std::string geoid_model_list_root;
extern const std::string geoid_model_kind_text;
extern const std::string level_model_kind_text;
extern const std::string geoid_model_id_key;
// The field identifier under which a key of the geoid model list is stored; -1 for a key not in the table.
// The keys compare case-sensitively.
int32_t geoid_model_field_id(const std::string& key);

// Datum names and authority tags.
extern const std::string wgs84_datum_name;
extern const std::string wgs84_fallback_datum_name;
extern const std::string null_towgs84_text;
extern const std::string epsg_authority;
extern const std::string own_authority;
extern const std::string unnamed_vertical_cs_name;
extern const std::string empty_name;

// Kinds of coordinate reference system as the EPSG dataset spells them.
extern const std::string crs_kind_geographic_3d;
extern const std::string crs_kind_geocentric;

// Name prefixes of the system's own names and the ESRI-style ones, in the order they are tried.
inline constexpr size_t crs_name_prefix_count = 14;
extern const std::string crs_name_prefixes[crs_name_prefix_count];

// Projection names: whole names, then parts that a name may contain.
extern const std::set<std::string> listed_projection_names;
extern const std::set<std::string> listed_projection_name_parts;

// Keywords of coordinate reference systems in WKT 1 and WKT 2.
extern const std::set<std::string> wkt1_crs_keywords;
extern const std::set<std::string> wkt2_crs_keywords;

// Serialises every point conversion of every transformer in the process.
extern std::mutex s_transformMutex;
