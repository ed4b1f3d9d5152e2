// The vocabulary of grid model definitions: parameter ids, and the codes and words of model kinds,
// file formats, file units, file types and interpolation methods.
#pragma once

#include <cstdint>
#include <string>

namespace Vek::geo2
{
enum class grid_model_parameter_id_t : int32_t
{
    code = 0,
    name = 1,
    status = 2,
    authority_name = 3,
    authority_code = 4,
    method_authority_name = 5,
    method_authority_code = 6,
    source_ellipsoid = 7,
    ellipsoid = 8,
    target_ellipsoid = 9,
    source_datum_name = 10,
    target_datum_name = 11,
    extra_name = 12,
    file_path = 13,
    file_name = 14,
    file_format = 15,
    file_unit = 16,
    file_type = 17,
    interpolation = 18,
    factors = 19,
    data_mask = 20,
    max_value = 21,
    model_unit_name = 22,
    model_unit_factor = 23,
    value_unit_name = 24,
    value_unit_factor = 25,
    default_accuracy = 26,
    model_type = 27,
    count = 28,
};

// 3 for the three factors, 1 for the one-number parameters, 0 for texts.
int32_t value_kind(grid_model_parameter_id_t id);

std::string grid_model_kind_name(int32_t kind);
int32_t grid_model_kind_from_name(const std::string& text);
std::string grid_file_format_name(int32_t format);
int32_t grid_file_format_from_name(const std::string& text);
int32_t default_file_unit(int32_t format);
std::string grid_file_unit_name(int32_t unit);
int32_t grid_file_unit_from_name(const std::string& text);
std::string interpolation_type_name(int32_t method);
int32_t interpolation_type_from_name(const std::string& text);
std::string grid_file_type_name(int32_t type);
int32_t grid_file_type_from_name(const std::string& text);
bool is_tin_model_file(const std::string& file);
bool is_tin_file_format(int32_t format);
} // namespace Vek::geo2
