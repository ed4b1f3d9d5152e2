// The description of one geoid or height correction model, analysed from its WKT definition: identifier,
// names and codes, data file, units, mask, accuracy, reference year and the systems it joins.
#pragma once

#include "geo2/items/ellipsoids/datum_ellipsoid.h"
#include "geo2/items/models/grid_model_item.h"
#include "geo2/items/models/model_id.h"
#include "geo2/items/units/unit_of_measure.h"
#include "geo2/wkt/const_wkt_object.h"

#include <cstdint>
#include <string>

namespace Vek::geo2::wkt
{
class geoid_model_info
{
public:
    geoid_model_info();
    // The analysis's result is not reported; an unusable text leaves the description empty.
    explicit geoid_model_info(const std::string& text);
    geoid_model_info(const geoid_model_info& other);
    geoid_model_info& operator=(geoid_model_info&& other) noexcept;

    // Whether the text is a usable model definition. A long "VEK" identifier that is not hexadecimal
    // raises hex_error.
    bool parse(const std::string& text);
    void reset();
    grid_model_parameters parameters() const;
    // The ellipsoid of the geographic system, undefined (both axes -1) when it cannot be read.
    datum_ellipsoid ellipsoid() const;
    // The definition as read; with an EPSG transformation code, without its "VEK" authority.
    std::string wkt() const;
    bool file_name_iequals(const std::string& text) const;
    // Sorts the direct children of the node into the five references; true when all are set.
    bool classify_nodes(const const_wkt_object_node& node);

    model_id identifier;
    bool identifier_is_code = false;
    bool vertical_offset = false;
    std::string name;
    std::string display_name;
    std::string file_name;
    int32_t method_code = 0;
    int32_t transform_code = 0;
    int32_t vertical_crs_code = 0;
    int32_t geographic_crs_code = 0;
    int32_t horizontal_crs_code = 0;
    unit_of_measure file_unit;
    unit_of_measure value_unit;
    bool has_data_mask = false;
    double data_mask = 0.0;
    bool has_accuracy = false;
    double accuracy = 0.0;
    int32_t reference_year = 0;
    std::string area_name;
    std::string file_format;
    std::string file_type;
    std::string interpolation_method;
    std::string method_name;
    std::string transform_name;
    std::string vertical_crs_name;
    std::string geographic_crs_name;
    std::string file_path;
    const_wkt_object definition;

private:
    bool analyse();
    void clear_fields();
    void clear_references();
    void read_parameters();

    std::string text;
    const const_wkt_object_node* operation = nullptr;
    const const_wkt_object_node* horizontal = nullptr;
    const const_wkt_object_node* geographic = nullptr;
    const const_wkt_object_node* source = nullptr;
    const const_wkt_object_node* target = nullptr;
};
} // namespace Vek::geo2::wkt
