// The name tests by which the transformation and model readers recognise methods, special grid files and
// the authorities that select a variant.
#pragma once

#include "geo2/items/bases/item_bases.h"

#include <cstdint>
#include <string>

namespace Vek::geo2::wkt
{
// The text lower-cased begins with the word, which is given in lower case.
bool lower_starts_with(const std::string& text, const std::string& word);
// The text lower-cased equals the word under the given relaxations.
bool lower_equals_loosely(const std::string& text, const std::string& word, bool ignore_space,
                          bool ignore_punctuation, bool ignore_case);

// "Horizontal_Offset_Model" in any spelling, or a name beginning with "grid_shift".
bool is_grid_shift_model_name(const std::string& name);
// "Fixed_Height_Offset" or "Vertical_Offset" in any spelling.
bool is_vertical_offset_model_name(const std::string& name);
// "Geoid_Height_Model" or "Height_Correction_Model" in any spelling.
bool is_geoid_model_name(const std::string& name);

// Grid files that need their own variant, recognised by a word in the file name in any case.
bool is_hpgn_name(const std::string& text);
bool is_ostn02_name(const std::string& text);
bool is_ostn15_name(const std::string& text);

// The authorities under which an NTv2 shift is the Dutch RD grid and a polynomial the Irish one.
bool is_ntv2_rd_authority(const authority& value);
bool is_ireland_polynomial_authority(const authority& value);

// The grid model parameter a model PARAMETER name stands for in a vertical model, or -1.
int32_t grid_model_parameter_id(const std::string& name);
} // namespace Vek::geo2::wkt
