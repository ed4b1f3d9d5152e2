/*
 * Translates the numeric codes of grid models (kind, file format, unit, interpolation, file type)
 * to words and back, ignoring case when reading. For formats, units and interpolations the code is
 * the position in a table, so reordering a table changes the meaning of numbers already in use.
 * Unknown words give -1, except for model kinds, where they give 0.
 */
#include "geo2/items/models/grid_model_codes.h"

#include "core/text/TextCharacters.h"
#include "geo2/items/units/grid_units.h"

#include <array>
#include <utility>

namespace Vek::geo2
{
namespace
{
struct coded_word
{
    int32_t code;
    const char* word;
};

// The codes have a gap between 3 and 11, so each is stored with its word instead of being a
// position.
constexpr std::array<coded_word, 5> model_kinds{{{1, "Geoid Model"},
                                                 {2, "Fixed Height Offset"},
                                                 {3, "Grid Shift Model"},
                                                 {11, "Geoid Height Model"},
                                                 {12, "Height Correction Model"}}};

// Positions count from 0: "ntv2" is 6, "eednnd" 10, "pro" 19 and "vgf" 20. default_file_unit and
// is_tin_file_format use such numbers directly, so new words belong at the end.
constexpr std::array<const char*, 21> formats{"lldlld",  "lllldd",   "ife",    "ngs",  "nga",     "nrcan",
                                              "ntv2",    "dsbb",     "nadcon", "gtx",  "eednnd",  "eenndd",
                                              "llhdata", "ausgeoid", "lldign", "dsaa", "enhdata", "ostn02",
                                              "osgm02",  "pro",      "vgf"};

constexpr std::array<const char*, 5> units{"radians", "degrees", "seconds", "metres", "units"};
constexpr std::array<const char*, 3> interpolations{"bilinear", "spline", "tin"};

bool same(const std::string& a, const char* b)
{
    return CompareNoCase(a, b) == 0;
}

template <std::size_t N> int32_t index_of(const std::array<const char*, N>& words, const std::string& text)
{
    for (std::size_t i = 0; i < N; ++i)
        if (same(text, words[i]))
            return static_cast<int32_t>(i);
    return -1;
}

template <std::size_t N> std::string word_at(const std::array<const char*, N>& words, int32_t code)
{
    // The sign is tested before the cast to an unsigned type; -1 and numbers past the end give an
    // empty text.
    return code >= 0 && static_cast<std::size_t>(code) < N ? words[static_cast<std::size_t>(code)] : "";
}
} // namespace

// The results match the numbers of parameter_item::kind: 1 length, 3 scale, 0 none.
int32_t value_kind(grid_model_parameter_id_t id)
{
    using enum grid_model_parameter_id_t;
    if (id == factors)
        return 3;
    return id == data_mask || id == max_value || id == default_accuracy ? 1 : 0;
}

std::string grid_model_kind_name(int32_t kind)
{
    for (const auto& entry : model_kinds)
        if (entry.code == kind)
            return entry.word;
    // Kind 0 and any unlisted number share this word, which reads back as 0.
    return "default";
}

int32_t grid_model_kind_from_name(const std::string& text)
{
    for (const auto& entry : model_kinds)
        if (same(text, entry.word))
            return entry.code;
    return 0;
}

std::string grid_file_format_name(int32_t format)
{
    return word_at(formats, format);
}

int32_t grid_file_format_from_name(const std::string& text)
{
    return index_of(formats, text);
}

// The result is a position in units: formats 10 and 11 give metres, 19 and 20 "units", the other
// known ones degrees, so "ntv2" (6) gives 1.
int32_t default_file_unit(int32_t format)
{
    if (format == -1)
        return -1;
    if (format == 10 || format == 11)
        return 3;
    return format == 19 || format == 20 ? 4 : 1;
}

std::string grid_file_unit_name(int32_t unit)
{
    return word_at(units, unit);
}

int32_t grid_file_unit_from_name(const std::string& text)
{
    if (same(text, "meters"))
        return 3;
    if (const int32_t unit = index_of(units, text); unit >= 0)
        return unit;
    // Last come the names of the units behind codes 0 to 4; the bound must follow the size of the
    // units table.
    for (int32_t unit = 0; unit < 5; ++unit)
        if (same(text, unit_of_measure_from_grid_units(unit).name.c_str()))
            return unit;
    return -1;
}

std::string interpolation_type_name(int32_t method)
{
    return word_at(interpolations, method);
}

int32_t interpolation_type_from_name(const std::string& text)
{
    return index_of(interpolations, text);
}

std::string grid_file_type_name(int32_t type)
{
    return type == 0 ? "grid_shift" : type == 1 ? "tin_shift" : "";
}

int32_t grid_file_type_from_name(const std::string& text)
{
    // An interpolation word names the file type it needs: the grid ones a grid, "tin" a TIN.
    for (const auto& [word, type] : {std::pair{"grid_shift", 0}, std::pair{"tin_shift", 1},
                                     std::pair{"bilinear", 0}, std::pair{"spline", 0}, std::pair{"tin", 1}})
        if (same(text, word))
            return type;
    return -1;
}

bool is_tin_model_file(const std::string& file)
{
    const auto ends_with = [&](const std::string& ending) {
        // The length test comes first, since the subtraction would wrap around for a name shorter
        // than the ending.
        return file.size() >= ending.size() && same(file.substr(file.size() - ending.size()), ending.c_str());
    };
    return !file.empty() && (ends_with(".vgfvom") || ends_with(".pro"));
}

bool is_tin_file_format(int32_t format)
{
    // These are the positions of "pro" and "vgf" in formats.
    return format == 19 || format == 20;
}
} // namespace Vek::geo2
