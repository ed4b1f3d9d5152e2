// The words and codes of grid model definitions, both ways, ignoring case.
#include "geo2/items/models/grid_model_codes.h"

#include <gtest/gtest.h>

namespace
{
using namespace Vek::geo2;

TEST(grid_model_codes, words_to_codes_ignore_case_and_reject_partial_words)
{
    // Each row carries its own lookup function, so one loop covers all the word lists and the
    // label names the row that fails.
    struct row
    {
        const char* label;
        int32_t (*from_name)(const std::string&);
        const char* text;
        int32_t code;
    };
    // The answer for an unknown word depends on the list: -1 for formats and units, but 0 for
    // model kinds. An interpolation word such as "spline" is also accepted as a file type and
    // gives 0.
    const row rows[] = {
        {"format in capitals", grid_file_format_from_name, "NTV2", 6},
        {"partial format", grid_file_format_from_name, "ntv", -1},
        {"model kind", grid_model_kind_from_name, "geoid height model", 11},
        {"partial model kind", grid_model_kind_from_name, "Geoid", 0},
        {"file type from an interpolation", grid_file_type_from_name, "spline", 0},
        {"file type tin", grid_file_type_from_name, "TIN", 1},
        {"unit meters", grid_file_unit_from_name, "meters", 3},
        {"unit word", grid_file_unit_from_name, "Seconds", 2},
        {"unknown unit", grid_file_unit_from_name, "furlongs", -1},
        {"interpolation", interpolation_type_from_name, "Bilinear", 0},
    };
    for (const auto& r : rows)
        EXPECT_EQ(r.from_name(r.text), r.code) << r.label;
}

TEST(grid_model_codes, codes_to_words_and_implied_units)
{
    // Names need not survive a round trip in spelling: "meters" is accepted as input for code 3,
    // which is written as "metres". A format code without a name gives an empty string.
    EXPECT_EQ(grid_model_kind_name(5), "default");
    EXPECT_EQ(grid_model_kind_name(12), "Height Correction Model");
    EXPECT_EQ(grid_file_format_name(9), "gtx");
    EXPECT_EQ(grid_file_format_name(21), "");
    EXPECT_EQ(grid_file_type_name(1), "tin_shift");
    EXPECT_EQ(grid_file_unit_name(3), "metres");
    EXPECT_EQ(default_file_unit(19), 4);
    // The unknown format code -1 has no implied unit and gives -1 again, the same value an unknown
    // unit word gives.
    EXPECT_EQ(default_file_unit(-1), -1);
    EXPECT_EQ(default_file_unit(25), 1);
    EXPECT_EQ(default_file_unit(10), 3);
    EXPECT_EQ(value_kind(grid_model_parameter_id_t::factors), 3);
    EXPECT_EQ(value_kind(grid_model_parameter_id_t::default_accuracy), 1);
    EXPECT_EQ(value_kind(grid_model_parameter_id_t::file_name), 0);
}

TEST(grid_model_codes, recognises_tin_model_files)
{
    // Case is ignored here too, and only the end of the name counts: ".pro" followed by ".bak" is
    // no TIN model.
    EXPECT_TRUE(is_tin_model_file("model.VGFVOM"));
    EXPECT_TRUE(is_tin_model_file("survey.pro"));
    EXPECT_FALSE(is_tin_model_file("survey.pro.bak"));
    EXPECT_FALSE(is_tin_model_file(""));
    EXPECT_TRUE(is_tin_file_format(20));
    EXPECT_FALSE(is_tin_file_format(9));
}
} // namespace
