// The geoid model description: what it reads from a model definition, the identifiers, names, reference
// years and masks it derives, the grid model parameters it builds and the definitions it rejects.
#include "core/encoding/hex_conversion.h"
#include "geo2/coordmgr/models/geoid_model_info.h"
#include "geo2/items/models/grid_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace Vek::geo2;
using Vek::geo2::wkt::geoid_model_info;

// The tests expect the EPSG codes here and in the next constant back as geographic_crs_code 4258
// and vertical_crs_code 5709, and the 6378137 as the semi-major axis of the ellipsoid.
const std::string etrs89_geogcs =
    R"(GEOGCS["ETRS89",DATUM["ETRS_1989",SPHEROID["GRS 1980",6378137,298.257222101]],)"
    R"(AUTHORITY["EPSG","4258"]])";
const std::string nap_vert_cs = R"(VERT_CS["NAP height",VERT_DATUM["NAP",2005],AUTHORITY["EPSG","5709"]])";

// Joins a TRANSFORM from a name, the two systems above, an operation and its authorities. The
// authorities text carries its own leading comma, so passing "" leaves them out and the text still
// parses.
std::string definition(const std::string& operation, const std::string& transform_name = "Model (2018)",
                       const std::string& authorities = R"(,AUTHORITY["VEK","900"])")
{
    return R"(TRANSFORM[")" + transform_name + R"(",)" + etrs89_geogcs + "," + nap_vert_cs + "," + operation +
           authorities + "]";
}

// The extra parameters go between the fixed ones and the UNIT, so they must start with a comma, or
// be empty.
std::string geoid_operation(const std::string& parameters)
{
    // The x delimiter is needed because "Geoid (Netherlands)" holds a parenthesis followed by a
    // quote, which would end a plain raw string early.
    return R"x(PARAM_MT["Geoid_Height_Model",PARAMETER["geoid_model_name","Geoid (Netherlands)"],)x"
           R"(PARAMETER["geoid_model_file","nlgeo2018.gtx"],PARAMETER["file_format","gtx"],)"
           R"(PARAMETER["interpolation_method","bilinear"])" +
           parameters + R"(,UNIT["metre",1],AUTHORITY["EPSG","9665"]])";
}

TEST(GeoidModelInfo, ReadsADefinition)
{
    const geoid_model_info info(definition(
        geoid_operation(R"(,PARAMETER["data_mask",-32767],PARAMETER["transformation_accuracy",0.02])")));
    // The VEK authority "900" is short enough to be read as a number, so the identifier is a code
    // and not a 128-bit value.
    EXPECT_EQ(info.identifier, model_id::from_code(900));
    EXPECT_TRUE(info.identifier_is_code);
    EXPECT_FALSE(info.vertical_offset);
    EXPECT_EQ(info.name, "Geoid (Netherlands)");
    // The area is the part of the model name in parentheses. The display name then joins the area,
    // the model name without it and the transform name without its "(2018)".
    EXPECT_EQ(info.area_name, "Netherlands");
    EXPECT_EQ(info.display_name, "Netherlands - Geoid - Model");
    EXPECT_EQ(info.file_name, "nlgeo2018.gtx");
    EXPECT_EQ(info.method_code, 9665);
    EXPECT_EQ(info.vertical_crs_code, 5709);
    EXPECT_EQ(info.geographic_crs_code, 4258);
    EXPECT_EQ(info.vertical_crs_name, "NAP height");
    // Both the file name and the transform name hold 2018 here. The rows of the next test tell
    // them apart: the year follows the file name.
    EXPECT_EQ(info.reference_year, 2018);
    EXPECT_TRUE(info.has_data_mask);
    EXPECT_EQ(info.data_mask, -32767.0);
    EXPECT_TRUE(info.has_accuracy);
    EXPECT_EQ(info.accuracy, 0.02);
    EXPECT_EQ(info.value_unit.factor, 1.0);
    EXPECT_TRUE(info.file_name_iequals("NLGEO2018.GTX"));

    // The grid parameters repeat what was read: the VEK code 900 becomes their code, and the
    // operation's EPSG code 9665 becomes the method authority.
    const grid_model_parameters parameters = info.parameters();
    EXPECT_EQ(parameters.code(), 900);
    EXPECT_EQ(parameters.name, "Geoid (Netherlands)");
    EXPECT_EQ(parameters.model_type(), 11);
    EXPECT_EQ(parameters.file_name(), "nlgeo2018.gtx");
    EXPECT_EQ(parameters.method_authority().code, 9665);
    EXPECT_NEAR(parameters.source_ellipsoid().semi_major_axis, 6378137.0, 1e-9);
    EXPECT_EQ(parameters.area.name, "Netherlands");

    // A copy finds its own nodes: the original may go.
    const auto copy = std::make_unique<geoid_model_info>(info);
    EXPECT_NEAR(copy->ellipsoid().semi_major_axis, 6378137.0, 1e-9);
    EXPECT_EQ(copy->wkt(), info.wkt());
}

TEST(GeoidModelInfo, DisplayNamesAndReferenceYears)
{
    // One definition with the display name and year expected of it; the label is printed on
    // failure to tell which row broke.
    struct row
    {
        std::string text;
        std::string display_name;
        int32_t year;
        const char* label;
    };
    // Wrapping the same operation in CONCAT_MT marks a vertical offset, which shows as a suffix of
    // the display name.
    const std::string concat = "CONCAT_MT[" + geoid_operation("") + "]";
    const std::string unnamed = R"(PARAM_MT["Geoid_Height_Model",PARAMETER["geoid_model_file","egm08.gtx"]])";
    // Without a model name the display name is the transform name, parentheses kept, followed by
    // the vertical system's name twice. Years come from the file name: "egm08" gives 2008 and
    // "geoid95" gives 1995, while "geoid.bin" gives -1 although the transform is called "Model
    // (2018)". A reference_year parameter of 2005 is used as given with the file name "a1.bin".
    const std::vector<row> rows{
        {definition(concat), "Netherlands - Geoid - Model + Vertical Offset", 2018, "vertical offset"},
        {definition(unnamed, "EGM"), "EGM - NAP height - NAP height", 2008, "without a model name"},
        {definition(R"(PARAM_MT["x",PARAMETER["geoid_model_file","geoid95.bin"]])"),
         "Model (2018) - NAP height - NAP height", 1995, "two digits of the last century"},
        {definition(R"(PARAM_MT["x",PARAMETER["geoid_model_file","geoid.bin"]])"),
         "Model (2018) - NAP height - NAP height", -1, "no digits"},
        {definition(
             R"(PARAM_MT["x",PARAMETER["geoid_model_file","a1.bin"],PARAMETER["reference_year",2005]])"),
         "Model (2018) - NAP height - NAP height", 2005, "reference year given"},
        {definition(R"x(PARAM_MT["x",PARAMETER["geoid_model_name","a) odd (b"]])x", ")T( x"),
         "a) odd (b - )T( x", -1, "parentheses the wrong way round are kept"},
    };
    for (const row& r : rows)
    {
        // A new object for each row, so that no name or year can remain from the row before.
        geoid_model_info info;
        ASSERT_TRUE(info.parse(r.text)) << r.label;
        EXPECT_EQ(info.display_name, r.display_name) << r.label;
        EXPECT_EQ(info.reference_year, r.year) << r.label;
    }
}

TEST(GeoidModelInfo, Identifiers)
{
    // One object is parsed again and again below, so each successful parse has to replace the
    // identifier left by the one before.
    const std::string operation = geoid_operation("");
    geoid_model_info info;
    // With 32 hexadecimal digits the first sixteen fill the high half and the last sixteen the low
    // half. The halves differ in letter case alone, so equal values show that case does not
    // matter.
    ASSERT_TRUE(
        info.parse(definition(operation, "m", R"(,AUTHORITY["VEK","0123456789abcdef0123456789ABCDEF"])")));
    EXPECT_EQ(info.identifier.high, 0x0123456789abcdefULL);
    EXPECT_EQ(info.identifier.low, 0x0123456789abcdefULL);
    EXPECT_FALSE(info.identifier_is_code);

    // Without an authority the identifier comes from a vek_id parameter, which stands beside the
    // operation in the TRANSFORM and not inside it.
    ASSERT_TRUE(info.parse(definition(operation + R"(,PARAMETER["vek_id",77])", "m", "")));
    EXPECT_EQ(info.identifier.code(), 77);

    // A short identifier reads as far as its digits go; one without digits is refused.
    ASSERT_TRUE(info.parse(definition(operation, "m", R"(,AUTHORITY["VEK"," 12a"])")));
    // The blank before the digits is passed over and reading stops at the "a", so " 12a" gives 12.
    EXPECT_EQ(info.identifier.code(), 12);
    EXPECT_FALSE(info.parse(definition(operation, "m", R"(,AUTHORITY["VEK","x12"])")));
    // The refused parse also cleared the file name that the successful parse before it had set.
    EXPECT_EQ(info.file_name, "");
    // This longer identifier is read as hexadecimal, where the "Z" raises an exception instead of
    // a false result. Callers of parse must expect both ways of failing.
    EXPECT_THROW(info.parse(definition(operation, "m", R"(,AUTHORITY["VEK","12345678Z"])")), Vek::hex_error);
}

TEST(GeoidModelInfo, RejectedDefinitionsLeaveItEmpty)
{
    // In order: no vertical system, no geographic system, no operation, no TRANSFORM around the
    // system, no text at all, and a text that breaks off.
    const std::vector<std::string> texts{
        R"(TRANSFORM["t",)" + etrs89_geogcs + "," + geoid_operation("") + "]",
        R"(TRANSFORM["t",)" + nap_vert_cs + "," + geoid_operation("") + "]",
        R"(TRANSFORM["t",)" + etrs89_geogcs + "," + nap_vert_cs + "]",
        etrs89_geogcs,
        "",
        "TRANSFORM[\"t\",",
    };
    for (const std::string& text : texts)
    {
        // The object starts from a valid definition, so the empty values below prove that a failed
        // parse clears it.
        geoid_model_info info(definition(geoid_operation("")));
        EXPECT_FALSE(info.parse(text)) << text;
        EXPECT_TRUE(info.identifier.is_zero()) << text;
        EXPECT_EQ(info.name, "") << text;
        EXPECT_EQ(info.wkt(), "") << text;
        // An emptied description still yields parameters, with the same code as
        // default-constructed ones.
        EXPECT_EQ(info.parameters().code(), grid_model_parameters().code()) << text;
    }
}

TEST(GeoidModelInfo, MasksAndWrittenText)
{
    const std::string read = definition(geoid_operation(R"(,PARAMETER["data_mask",9999])"));
    const geoid_model_info masked(read);
    // The 9999 in the definition comes back as the mask of the grid settings, unlike the -32767 of
    // the first test, which is kept. Comparing with the current setting keeps the check valid
    // whatever mask is configured.
    EXPECT_EQ(masked.data_mask, current_grid_settings().grid_mask_value);
    // Without an EPSG transformation code the text is returned as read, its VEK authority included.
    EXPECT_EQ(masked.wkt(), read);

    // With both authorities present the EPSG code is kept as the transform code, and the written
    // text drops the VEK authority. The search for "VEK" is conclusive because nothing else in
    // this definition contains it.
    const geoid_model_info coded(
        definition(geoid_operation(""), "m", R"(,AUTHORITY["VEK","900"],AUTHORITY["EPSG","1234"])"));
    EXPECT_EQ(coded.transform_code, 1234);
    EXPECT_EQ(coded.wkt().find("VEK"), std::string::npos);
    EXPECT_NE(coded.wkt().find("1234"), std::string::npos);
    // The EPSG code takes precedence as the authority of the parameters too, over the VEK code
    // 900.
    EXPECT_EQ(coded.parameters().authority.code, 1234);
}
} // namespace
