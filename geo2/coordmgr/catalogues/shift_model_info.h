// The description of one grid shift model read from its WKT "TRANSFORM" definition: identity, codes, the
// systems on both sides, the file key of its data files, and its grid model definition.
#pragma once

#include "geo2/items/ellipsoids/datum_ellipsoid.h"
#include "geo2/items/models/grid_model_item.h"
#include "geo2/items/models/model_id.h"
#include "geo2/items/units/unit_of_measure.h"

#include <cstdint>
#include <string>

namespace Vek::geo2::wkt
{
class shift_model_info
{
public:
    shift_model_info() = default;
    explicit shift_model_info(const std::string& text) { parse(text); }

    void reset() { *this = shift_model_info(); }

    // Replaces the description by the text's first TRANSFORM; false when there is none or a decimal "VEK"
    // identifier does not read. A hexadecimal identifier with another character raises hex_error.
    bool parse(const std::string& text);
    // The kept text; with an EPSG transformation code, without the "VEK" authority of its TRANSFORM.
    std::string wkt() const;
    // The default definition for a description without identifier.
    grid_model_parameters parameters() const;

    // The key under which the data files of one model meet: both NADCON files of a pair, both difference
    // grids of an easting/northing pair give the same key.
    static std::string model_file_key(const std::string& file_name);
    static std::string parameter_file_key(const std::string& parameter_name, const std::string& value);
    // The file's key equals the model's, ignoring case.
    bool matches_file(const std::string& file_name) const;

    model_id id;
    bool id_is_code = false;
    std::string name;
    std::string model_file;
    int32_t method_code = 0;
    int32_t transformation_code = 0;
    int32_t projected_crs_code = 0;
    int32_t source_crs_code = 0;
    // Never read from a definition; the look-ups compare it.
    int32_t reserved_code = 0;
    int32_t target_crs_code = 0;
    datum_ellipsoid source_ellipsoid;
    datum_ellipsoid target_ellipsoid;
    unit_of_measure file_unit{1.0, 0};
    unit_of_measure value_unit{1.0, 0};
    bool has_accuracy = false;
    double accuracy = 0.0;
    // Never read from a definition; the look-ups rank by it.
    int32_t reserved_number = 0;
    std::string area_name;
    std::string file_format;
    std::string interpolation;
    std::string method_name;
    std::string transform_name;
    std::string projected_crs_name;
    std::string source_crs_name;
    std::string target_crs_name;
    // The WKT file the description was read from, set by the catalogue.
    std::string definition_file;
    std::string wkt_text;
};
} // namespace Vek::geo2::wkt
