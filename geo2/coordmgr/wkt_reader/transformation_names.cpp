/*
 * Answers yes-or-no questions about method names, grid file names and authorities, without keeping
 * any state. Method names are compared loosely or by prefix, file names by a word they contain,
 * and authorities by exact name and code together.
 */
#include "geo2/coordmgr/wkt_reader/transformation_names.h"

#include "core/text/StringFunctions.h"
#include "geo2/wkt/wkt_keywords.h"

namespace Vek::geo2::wkt
{
namespace
{
// Spaces, punctuation and case are all ignored, so "Vertical_Offset" and "vertical offset" count
// as the same name.
bool equals_loosely(const std::string& name, const std::string& word)
{
    return lower_equals_loosely(name, word, true, true, true);
}

bool is_authority(const authority& value, const std::string& name, int32_t code)
{
    return value.name == name && value.code == code;
}
} // namespace

bool lower_starts_with(const std::string& text, const std::string& word)
{
    return ToLower(text).starts_with(word);
}

bool lower_equals_loosely(const std::string& text, const std::string& word, bool ignore_space,
                          bool ignore_punctuation, bool ignore_case)
{
    // StringEqualsIgnoring takes the case flag first, ahead of space and punctuation, which
    // differs from this function's own parameter order.
    return StringEqualsIgnoring(ToLower(text), word, ignore_case, ignore_space, ignore_punctuation);
}

bool is_grid_shift_model_name(const std::string& name)
{
    return equals_loosely(name, model_method_horizontal_offset_model) ||
           lower_starts_with(name, method_grid_shift);
}

bool is_vertical_offset_model_name(const std::string& name)
{
    return equals_loosely(name, model_method_fixed_height_offset) ||
           equals_loosely(name, model_method_vertical_offset);
}

bool is_geoid_model_name(const std::string& name)
{
    return equals_loosely(name, model_method_geoid_height_model) ||
           equals_loosely(name, model_method_height_correction_model);
}

bool is_hpgn_name(const std::string& text)
{
    return StringContains(text, "hpgn", true);
}

bool is_ostn02_name(const std::string& text)
{
    return StringContains(text, "ostn02", true);
}

bool is_ostn15_name(const std::string& text)
{
    return StringContains(text, "ostn15", true);
}

// Name and code must belong to the same pair: code 9282 under authority_vek does not match.
bool is_ntv2_rd_authority(const authority& value)
{
    return is_authority(value, authority_vek, 59) || is_authority(value, authority_epsg, 9282);
}

bool is_ireland_polynomial_authority(const authority& value)
{
    return is_authority(value, authority_vek, 54) || is_authority(value, authority_epsg, 1041);
}
} // namespace Vek::geo2::wkt
