// The WKT of a local geoid height model (template 900) or height level model (template 1900) made from a
// model file alone, for files that no catalogue entry describes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Vek::geo2::wkt
{
inline constexpr int32_t local_geoid_model_template = 900;
inline constexpr int32_t local_level_model_template = 1900;

// The template's PARAM_MT with the file name as its "geoid_model_file"; empty for another number. The name
// is written as a quoted value, so no character of it can change the text's structure.
std::string local_model_wkt(int32_t template_number, const std::string& file_name);

// The fixed vertical system of the local height level models, between a level model and EPSG 5714.
inline constexpr const char* local_height_level_crs_wkt =
    R"(VERT_CS["Local Height Level",VERT_DATUM["Local Height Level Model",2005],AXIS["height",UP],)"
    R"(UNIT["meter",1,AUTHORITY["EPSG","9001"]]])";

// The WKT of a system by its EPSG code.
using crs_wkt_source = std::function<std::string(int32_t code)>;

// The whole TRANSFORM of a local model of the file's bare name: the template's PARAM_MT between the
// geographic system 4326 and the vertical system 5714 (through a fixed local level system for 1900); empty
// for another number.
std::string local_model_definition(int32_t template_number, const std::string& file_name,
                                   const crs_wkt_source& crs_wkt);
} // namespace Vek::geo2::wkt
