// Shift model descriptions: reading TRANSFORM definitions, the identifier forms, the data file keys, the
// text written back and the grid model definition made from a description.
#include "geo2/coordmgr/catalogues/shift_model_info.h"

#include "core/encoding/hex_conversion.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using Vek::geo2::grid_model_parameter_id_t;
using Vek::geo2::grid_model_parameters;
using Vek::geo2::model_id;
using Vek::geo2::wkt::shift_model_info;
using id_t = grid_model_parameter_id_t;

// The spheroid and the system each carry an authority, so a reader has to take 4314 from the outer
// level and not 7004 from the nested one.
const std::string coded_dhdn =
    R"(GEOGCS["DHDN",DATUM["Deutsches_Hauptdreiecksnetz",SPHEROID["Bessel 1841",6377397.155,)"
    R"(299.1528128,AUTHORITY["EPSG","7004"]]],AUTHORITY["EPSG","4314"]])";
const std::string coded_etrs89 =
    R"(GEOGCS["ETRS89",DATUM["European_Terrestrial_Reference_System_1989",SPHEROID["GRS 1980",)"
    R"(6378137,298.257222101,AUTHORITY["EPSG","7019"]]],AUTHORITY["EPSG","4258"]])";
// The authority here sits inside the method and gives the method code; the one after the method,
// at the level of the TRANSFORM, gives the transformation code.
const std::string ntv2_method =
    R"(PARAM_MT["NTv2",PARAMETER["latitude_and_longitude_difference_file","BETA2007.gsb"],)"
    R"(PARAMETER["transformation_accuracy",0.1],AUTHORITY["EPSG","9615"]])";

// Wraps a body into a named TRANSFORM. The VEK authority goes last, and passing an empty text for
// it gives a definition without an identifier.
std::string shift_transform(const std::string& body, const std::string& vek = R"(,AUTHORITY["VEK","1234"])")
{
    return R"w(TRANSFORM["DHDN to ETRS89 (BETA2007)",)w" + body + vek + "]";
}

const std::string beta2007_shift =
    shift_transform(coded_dhdn + "," + coded_etrs89 + "," + ntv2_method + R"(,AUTHORITY["EPSG","15948"])");

TEST(ShiftModelInfo, ReadsAnNtv2DefinitionWholeAndWritesItBackWithoutItsOwnAuthority)
{
    shift_model_info info;
    ASSERT_TRUE(info.parse(beta2007_shift));
    EXPECT_EQ(info.name, "DHDN to ETRS89 (BETA2007)");
    EXPECT_EQ(info.transform_name, info.name);
    EXPECT_EQ(info.id, model_id::from_code(1234));
    EXPECT_TRUE(info.id_is_code);
    // Two EPSG codes occur in the text, told apart by their level: 15948 stands directly in the
    // TRANSFORM, 9615 inside PARAM_MT.
    EXPECT_EQ(info.transformation_code, 15948);
    EXPECT_EQ(info.method_code, 9615);
    EXPECT_EQ(info.method_name, "NTv2");
    EXPECT_EQ(info.model_file, "BETA2007.gsb");
    EXPECT_EQ(info.source_crs_name, "DHDN");
    EXPECT_EQ(info.source_crs_code, 4314);
    EXPECT_EQ(info.target_crs_name, "ETRS89");
    EXPECT_EQ(info.target_crs_code, 4258);
    EXPECT_NEAR(info.source_ellipsoid.semi_major_axis, 6377397.155, 1e-6);
    EXPECT_EQ(info.source_ellipsoid.name, "Bessel 1841");
    EXPECT_NEAR(info.target_ellipsoid.inverse_flattening(), 298.257222101, 1e-9);
    EXPECT_TRUE(info.has_accuracy);
    EXPECT_DOUBLE_EQ(info.accuracy, 0.1);
    EXPECT_EQ(info.wkt_text, beta2007_shift);
    // The text handed in is kept whole in wkt_text, while wkt() returns it without the VEK
    // authority. The two cases that follow have no EPSG code on the transformation, and their text
    // comes back complete with that authority.
    EXPECT_EQ(info.wkt(),
              shift_transform(
                  coded_dhdn + "," + coded_etrs89 + "," + ntv2_method + R"(,AUTHORITY["EPSG","15948"])", ""));

    const std::string uncoded = shift_transform(R"(GEOGCS["A"],GEOGCS["B"],)" + ntv2_method);
    EXPECT_EQ(shift_model_info(uncoded).wkt(), uncoded) << "a model between uncoded systems keeps its text";

    shift_model_info without_code;
    ASSERT_TRUE(without_code.parse(shift_transform(coded_dhdn + "," + coded_etrs89 + "," + ntv2_method)));
    EXPECT_EQ(without_code.wkt(), without_code.wkt_text) << "kept byte for byte";
}

TEST(ShiftModelInfo, TheIdentifierIsDecimalBelowNineCharactersAndHexadecimalFromNine)
{
    // The length alone picks the number system. "12345678" has eight characters and is decimal;
    // "123456789" has nine and is read as hexadecimal digits, filled with zeros on the left to 32.
    // The blank and the sign in " -17" are accepted in the short form. Capital hexadecimal digits
    // come back in lower case.
    const struct
    {
        const char* written;
        bool accepted;
        bool is_code;
        std::string id;
    } rows[] = {
        {"1234", true, true, model_id::from_code(1234).to_string()},
        {" -17", true, true, model_id::from_code(-17).to_string()},
        {"12345678", true, true, model_id::from_code(12345678).to_string()},
        {"123456789", true, false, "00000000000000000000000123456789"},
        {"0123456789ABCDEF0123456789abcdef", true, false, "0123456789abcdef0123456789abcdef"},
        {"x12", false, false, "00000000000000000000000000000000"},
        {"", false, false, "00000000000000000000000000000000"},
        {"99999999", true, true, model_id::from_code(99999999).to_string()},
    };
    for (const auto& r : rows)
    {
        shift_model_info info;
        // A short identifier that is no number makes parse() return false and leaves the
        // identifier at zero, so the return value has to be checked.
        EXPECT_EQ(info.parse(
                      shift_transform(ntv2_method, std::string(R"(,AUTHORITY["VEK",")") + r.written + "\"]")),
                  r.accepted)
            << r.written;
        EXPECT_EQ(info.id_is_code, r.is_code) << r.written;
        EXPECT_EQ(info.id.to_string(), r.id) << r.written;
    }
    shift_model_info info;
    // From nine characters on a wrong digit throws and does not return false, so callers that read
    // foreign files have to handle both ways of failing.
    EXPECT_THROW(info.parse(shift_transform(ntv2_method, R"(,AUTHORITY["VEK","12345678z"])")),
                 Vek::hex_error);
    EXPECT_FALSE(info.parse(ntv2_method)) << "no TRANSFORM";
}

TEST(ShiftModelInfo, DataFilesOfOneModelShareOneKey)
{
    // The key is what remains when the part that tells sibling files apart is cut off:
    // "Grid_X.grd" and "Grid_X2C.BIN" both give "Grid_", and "dir/GridN.bin" loses its folder, its
    // extension and the N. The letter case is kept. Formats with a single file, .gsb and .gtx
    // here, keep their full name.
    const struct
    {
        const char* file;
        const char* key;
    } files[] = {
        {"Grid_X.grd", "Grid_"},    {"Grid_X2C.BIN", "Grid_"},           {"dir/GridN.bin", "Grid"},
        {"NADCON.LAS", "NADCON"},   {"c:\\grids\\nadcon.los", "nadcon"}, {"ntv2.GSB", "ntv2.GSB"},
        {"geoid.gtx", "geoid.gtx"},
    };
    for (const auto& r : files)
        EXPECT_EQ(shift_model_info::model_file_key(r.file), r.key) << r.file;

    // Here the parameter name, compared without regard to case, decides what is cut: "CanN.grd" as
    // a northing file and "CanE.grd" as an easting file both give "Can". The combined latitude and
    // longitude file and the geoid file have no sibling, so their value stays as written, folder
    // included.
    const struct
    {
        const char* parameter;
        const char* value;
        const char* key;
    } parameters[] = {
        {"northing_difference_file", "dir/CanN.grd", "Can"},
        {"Easting_Difference_File", "CanE.grd", "Can"},
        {"easting_difference_file", "CanX2C.grd", "Can"},
        {"northing_difference_file", "CanY2C.grd", "Can"},
        {"latitude_difference_file", "grids/conus.las", "conus"},
        {"longitude_difference_file", "conus.los", "conus"},
        {"latitude_and_longitude_difference_file", "sub/BETA2007.gsb", "sub/BETA2007.gsb"},
        {"geoid_file", "a/b.gtx", "a/b.gtx"},
    };
    for (const auto& r : parameters)
        EXPECT_EQ(shift_model_info::parameter_file_key(r.parameter, r.value), r.key)
            << r.parameter << " " << r.value;

    shift_model_info nadcon;
    ASSERT_TRUE(nadcon.parse(
        shift_transform(R"(PARAM_MT["NADCON",PARAMETER["latitude_difference_file","NADCON.LAS"],)"
                        R"(PARAMETER["longitude_difference_file","other.los"]])")));
    // "NADCON.LAS" is reduced to the key "NADCON", and the second parameter does not change it. A
    // file matches when its own key equals this one without regard to case, so "nadcon.los" fits
    // although the definition does not name it, and "other.los" does not although it does.
    EXPECT_EQ(nadcon.model_file, "NADCON") << "the first file parameter decides";
    EXPECT_TRUE(nadcon.matches_file("nadcon.los"));
    EXPECT_TRUE(nadcon.matches_file("/data/NADCON.las"));
    EXPECT_FALSE(nadcon.matches_file("other.los"));
}

TEST(ShiftModelInfo, GeographicSystemsAfterTheFirstAllGoToTheTarget)
{
    // This system differs from the other two in name, code and ellipsoid, so each target field
    // shows which system was read last.
    const std::string osgb =
        R"(GEOGCS["OSGB 1936",DATUM["OSGB_1936",SPHEROID["Airy 1830",6377563.396,299.3249646]],)"
        R"(AUTHORITY["EPSG","4277"]])";
    // A later system replaces the target as a whole, so nothing of ETRS89 remains in the first
    // row. Where the spheroid has no figures its name is still taken, but the semi-major axis is
    // -1, which is also the value without a spheroid. Code using the target ellipsoid has to
    // expect that although parse() succeeded.
    const struct
    {
        const char* label;
        std::string body;
        const char* target;
        int32_t code;
        const char* ellipsoid;
        double a;
    } rows[] = {
        {"third system", coded_dhdn + "," + coded_etrs89 + "," + osgb + "," + ntv2_method, "OSGB 1936", 4277,
         "Airy 1830", 6377563.396},
        {"unreadable spheroid", coded_dhdn + R"(,GEOGCS["X",DATUM["D",SPHEROID["Odd"]]],)" + ntv2_method, "X",
         0, "Odd", -1.0},
        {"no spheroid", coded_dhdn + R"(,GEOGCS["Y",AUTHORITY["EPSG","9"]],)" + ntv2_method, "Y", 9, "",
         -1.0},
    };
    for (const auto& r : rows)
    {
        shift_model_info info;
        ASSERT_TRUE(info.parse(shift_transform(r.body))) << r.label;
        EXPECT_EQ(info.target_crs_name, r.target) << r.label;
        EXPECT_EQ(info.target_crs_code, r.code) << r.label;
        EXPECT_EQ(info.target_ellipsoid.name, r.ellipsoid) << r.label;
        EXPECT_NEAR(info.target_ellipsoid.semi_major_axis, r.a, 1e-6) << r.label;
    }
}

TEST(ShiftModelInfo, AChainCountsOnlyThroughItsGridShiftStep)
{
    shift_model_info with_step;
    // The affine step comes first and also has a parameter ending in "_file". Its "wrong.gsb" must
    // not be taken as the model file; method name, code and file all come from the grid_shift
    // step.
    ASSERT_TRUE(with_step.parse(shift_transform(
        R"(CONCAT_MT[PARAM_MT["Affine",PARAMETER["a_file","wrong.gsb"]],)"
        R"(PARAM_MT["grid_shift",PARAMETER["latitude_and_longitude_difference_file","chain.gsb"],)"
        R"(AUTHORITY["EPSG","9615"]]])")));
    EXPECT_EQ(with_step.method_name, "grid_shift");
    EXPECT_EQ(with_step.method_code, 9615);
    EXPECT_EQ(with_step.model_file, "chain.gsb");

    shift_model_info without_step;
    // A chain without a grid shift step is still accepted and keeps its identifier, so a
    // successful parse() does not promise that there is a model file.
    ASSERT_TRUE(
        without_step.parse(shift_transform(R"(CONCAT_MT[PARAM_MT["Affine",PARAMETER["a_file","x.gsb"]]])")));
    EXPECT_EQ(without_step.method_name, "");
    EXPECT_EQ(without_step.model_file, "");
    EXPECT_EQ(without_step.id, model_id::from_code(1234));
}

TEST(ShiftModelInfo, AProjectedModelIsWrittenAsItsSystemCarryingTheShift)
{
    // The only file is an easting file, so its key loses the X and the extension: "OSTN15_X.grd"
    // becomes "OSTN15_".
    const std::string method = R"(PARAM_MT["OSTN15",PARAMETER["easting_difference_file","OSTN15_X.grd"]])";
    const std::string text = R"(TRANSFORM["OSTN15",PROJCS["OSGB 1936 / British National Grid",)"
                             R"(PROJECTION["Transverse_Mercator"],AUTHORITY["EPSG","27700"]],)" +
                             method + R"(,AUTHORITY["VEK","77"]])";
    shift_model_info info;
    ASSERT_TRUE(info.parse(text));
    EXPECT_EQ(info.projected_crs_name, "OSGB 1936 / British National Grid");
    EXPECT_EQ(info.projected_crs_code, 27700);
    EXPECT_EQ(info.model_file, "OSTN15_");
    // The result is the projected system itself, with the transformation's name appended to its
    // own and the method placed inside it. Its EPSG code 27700 is gone, as the shifted system is
    // no longer the one that code names, while the VEK authority is kept, unlike in the geographic
    // case with coded systems.
    EXPECT_EQ(info.wkt(),
              R"(PROJCS["OSGB 1936 / British National Grid - OSTN15",PROJECTION["Transverse_Mercator"],)" +
                  method + R"(,AUTHORITY["VEK","77"]])");
}

TEST(ShiftModelInfo, TheGridModelDefinitionCarriesTheDescription)
{
    shift_model_info info(beta2007_shift);
    // Neither field comes from the text. The folder of the definition file becomes the path in
    // which the grid file is expected, so "BETA2007.gsb" leads to "/data/shift/BETA2007.gsb".
    info.definition_file = "/data/shift/beta2007.wkt";
    info.area_name = "Germany";
    const grid_model_parameters model = info.parameters();
    // The model's own code comes from the VEK identifier, while its authority carries the EPSG
    // code of the transformation. The two must not be mixed up.
    EXPECT_EQ(model.code(), 1234);
    EXPECT_EQ(model.name, info.name);
    EXPECT_EQ(model.authority.name, "EPSG");
    EXPECT_EQ(model.authority.code, 15948);
    EXPECT_EQ(model.method_authority().code, 9615);
    EXPECT_EQ(model.model_type(), 3);
    EXPECT_EQ(model.file_name(), "BETA2007.gsb");
    EXPECT_EQ(model.file_path(), "/data/shift");
    EXPECT_EQ(model.model_file(), "/data/shift/BETA2007.gsb");
    EXPECT_DOUBLE_EQ(model.default_accuracy(), 0.1);
    EXPECT_EQ(model.source_ellipsoid().name, "Bessel 1841");
    EXPECT_TRUE(model.has_value(id_t::ellipsoid));
    EXPECT_EQ(model.target_ellipsoid().name, "GRS 1980");
    EXPECT_EQ(model.source_datum_name(), "DHDN");
    EXPECT_EQ(model.target_datum_name(), "ETRS89");
    EXPECT_EQ(model.area.name, "Germany");
    // Only the name of the area was set above, so its code is found through that name.
    EXPECT_EQ(model.area.authority.code, 1262);

    // Systems known by name alone: the source ellipsoid by the source name, the target's by the target name,
    // each to its own parameter.
    shift_model_info by_name(shift_transform(R"(GEOGCS["ETRS89"],GEOGCS["WGS 84"],)" + ntv2_method));
    const grid_model_parameters named = by_name.parameters();
    // The text has no spheroid, so "ETRS89" as a system name has to lead to GRS 1980. In this case
    // the source ellipsoid is held under source_ellipsoid, whereas the definition read with its
    // spheroid holds it under ellipsoid.
    EXPECT_EQ(named.source_ellipsoid().name, "GRS 1980");
    EXPECT_TRUE(named.has_value(id_t::source_ellipsoid));
    EXPECT_FALSE(named.has_value(id_t::ellipsoid));
    EXPECT_EQ(named.target_ellipsoid().name, "WGS 84");
    EXPECT_TRUE(named.has_value(id_t::target_ellipsoid));

    // Without the VEK authority there is no identifier, and the result equals a default set of
    // parameters, although systems, method and file could all be read.
    shift_model_info unnamed(shift_transform(coded_dhdn + "," + coded_etrs89 + "," + ntv2_method, ""));
    EXPECT_TRUE(unnamed.id.is_zero());
    EXPECT_TRUE(unnamed.parameters() == grid_model_parameters());
}
} // namespace
