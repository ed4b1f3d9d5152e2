// The fixed texts and name sets that the transform subsystem compares and writes, and its one conversion
// lock.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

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

// Projection names: whole names, then parts that a name may contain. The name tables are constants, not
// sets: every driver start would build the sets, for look-ups that few runs make.
inline constexpr auto listed_projection_names = std::to_array<std::string_view>(
    {"Mercator", "Albers Equal Area", "American Polyconic", "Lambert Azimuthal Equal Area",
     "Hotine Oblique Mercator (Variant A)", "Hotine Oblique Mercator (Variant B)",
     "Hotine Oblique Mercator (RSO)", "Hotine Oblique Mercator", "Oblique Mercator",
     "Lambert Conic Conformal (2SP Belgium)", "Lambert Conic Conformal (1SP West Orientated)",
     "Lambert Conic Conformal (2SP Michigan)", "Cassini-Soldner", "Equirectangular (Spherical Earth)",
     "New Zealand Map Grid", "Stereographic", "Tangent Plane", "Irish Grid", "Local Construction Grid"});
inline constexpr auto listed_projection_name_parts = std::to_array<std::string_view>(
    {"Transverse Mercator (North Oriented)", "Transverse Mercator (South Oriented)",
     "Transverse Mercator (North Orientated)", "Transverse Mercator (South Orientated)",
     "Transverse Mercator (North Hemisphere)", "Transverse Mercator (South Hemisphere)",
     "Transverse Mercator (North oriented)", "Transverse Mercator (South oriented)",
     "Lambert Conic Conformal (One Standard Parallel)", "Lambert Conic Conformal (Two Standard Parallels)",
     "Dutch Datum (RD) / Stereographic", "OS GB 1936 / Transverse Mercator (North Oriented)",
     "OS GB 1936 / Transverse Mercator (North Orientated)"});

// Keywords of coordinate reference systems in WKT 1 and WKT 2.
inline constexpr auto wkt1_crs_keywords = std::to_array<std::string_view>(
    {"COMPD_CS", "FITTED_CS", "GEOCCS", "GEOGCS", "LOCAL_CS", "PROJCS", "VERT_CS", "VDATUM"});
// WKT 2 of 2019 writes geographic systems as GEOGCRS, which the earlier edition did not have.
inline constexpr auto wkt2_crs_keywords = std::to_array<std::string_view>(
    {"GEODCRS", "GEODETICCRS", "GEOGCRS", "GEOGRAPHICCRS", "PROJCRS", "PROJECTEDCRS", "COMPOUNDCRS"});

// Whether name is one of names.
template <size_t N> bool IsListed(const std::array<std::string_view, N>& names, std::string_view name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Serialises every point conversion of every transformer in the process.
extern std::mutex s_transformMutex;
