/*
 * Defines the name constants, the field lookup of the geoid model list and the conversion lock.
 * The strings are globals built at start-up, so initialisers of globals in other source files
 * cannot count on them; the lookup table is built on the first call.
 */
#include "transform/TransformNames.h"

#include <map>

const std::string geoid_model_list_file_name = "GEOIDMODELS.xml";
const std::string geoid_model_list_root = "GEOIDMODELS";
const std::string geoid_model_kind_text = "Geoid_Height_Model";
const std::string level_model_kind_text = "Height_Correction_Model";
const std::string geoid_model_id_key = "id";

int32_t geoid_model_field_id(const std::string& key)
{
    static const std::map<std::string, int32_t> geoid_model_field_ids = {
        {"GeoidName", 1},   {"epsg", 4},       {"method", 6},      {"DatumName", 11},
        {"CalcOption", 18}, {"GeoidFile", 14}, {"FileOption", 15}, {"FileUnit", 16},
        {"FileDatum", 7},   {"Mask", 20},      {"StDev", 26},      {"status", 2}};
    // For example, "epsg" gives 4 while "EPSG" gives -1, which no listed field uses.
    const auto found = geoid_model_field_ids.find(key);
    return found == geoid_model_field_ids.end() ? -1 : found->second;
}

const std::string wgs84_datum_name = "WGS_84";
const std::string wgs84_fallback_datum_name = "WG_WGS_84";
const std::string epsg_authority = "EPSG";
const std::string own_authority = "WEPSG";
const std::string unnamed_vertical_cs_name = "Unnamed Vert CS";
const std::string empty_name;

const std::string crs_kind_geographic_3d = "geographic 3D";
const std::string crs_kind_geocentric = "geocentric";

// Must hold exactly 14 entries: a missing one would leave an empty string, which is a prefix of
// every name.
const std::string crs_name_prefixes[crs_name_prefix_count] = {
    "WG_", "WP_", "WC_", "WD_", "WV_", "WL_", "WGC_", "WPC_", "WCC_", "WDC_", "WVC_", "WLC_", "D_", "GCS_"};

std::mutex s_transformMutex;
