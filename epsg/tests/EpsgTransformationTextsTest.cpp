/*
 * Checks the WKT texts written for transformations, in which stored parameters take the names and
 * units of the text. A negative code asks for the reverse of a stored transformation: where the
 * method allows it, the two systems change places and translations, rotations, scale and rates
 * change sign. Form 0 gives a TRANSFORM text and form 1 a GEOGTRAN text. Messages are appended to
 * the errors string and may come with a complete text, so an empty text, not a message, tells that
 * nothing was written.
 */
#include "epsg/EpsgDatabase.h"
#include "epsg/tests/EpsgTestDatasets.h"
#include "geo2/wkt/wkt_object.h"
#include <gtest/gtest.h>
#include <limits>

namespace
{
using Vek::geo2::epsg_code;
using Vek::geo2::EpsgDatabase;
using Vek::geo2::wkt::wkt_object;
using namespace Vek::geo2::fixtures;

// Transformations whose texts show the unit, sign, file and method rules: a position vector Helmert in
// feet and microradians about an evaluation point, grid shifts named only by their files, a geoid model and
// a geocentric translation.
constexpr const char* kTransformationRows = R"sql(
ALTER TABLE epsg_coordoperationparamvalue ADD COLUMN param_value_file_ref TEXT;
ALTER TABLE epsg_coordoperation ADD COLUMN coord_tfm_version TEXT;
INSERT INTO epsg_unitofmeasure VALUES (9104, 'arc-second', 'angle', 9101, 3.14159265358979, 648000);
INSERT INTO epsg_unitofmeasure VALUES (9109, 'microradian', 'angle', 9101, 1, 1000000);
INSERT INTO epsg_unitofmeasure VALUES (9201, 'unity', 'scale', 9201, 1, 1);
INSERT INTO epsg_unitofmeasure VALUES (9202, 'parts per million', 'scale', 9201, 1, 1000000);
INSERT INTO epsg_unitofmeasure VALUES (1027, 'millimetres per year', 'length', 9001, 3.16887651727315e-11, 1);
INSERT INTO epsg_unitofmeasure VALUES (1042, 'metres per year', 'length', 9001, 3.16887651727315e-08, 1);
INSERT INTO epsg_unitofmeasure VALUES (1029, 'year', 'time', 1040, 31556925.445, 1);
INSERT INTO epsg_coordoperationmethod VALUES (1054, 'Time-dependent Position Vector tfm (geog2D)');
INSERT INTO epsg_coordoperationparam VALUES (1047, 'Parameter reference epoch');
INSERT INTO epsg_coordoperation VALUES (7007, 'Test time-dependent', 'transformation', 4326, 4979, 1054, 1, 1262, 'T7');
INSERT INTO epsg_coordoperationparamvalue VALUES (7007, 1054, 1040, 1.5, 1027, NULL);
INSERT INTO epsg_coordoperationparamvalue VALUES (7007, 1054, 1047, 2010, 1029, NULL);
INSERT INTO epsg_coordoperationparamvalue VALUES (7007, 1054, 8605, 20, 9001, NULL);
INSERT INTO epsg_coordoperationmethod VALUES (9606, 'Position Vector transformation (geog2D domain)');
INSERT INTO epsg_coordoperationmethod VALUES (9615, 'NTv2');
INSERT INTO epsg_coordoperationmethod VALUES (9613, 'NADCON');
INSERT INTO epsg_coordoperationmethod VALUES (9665, 'Geographic3D to GravityRelatedHeight (gtx)');
INSERT INTO epsg_coordoperationmethod VALUES (1031, 'Geocentric translations (geocentric domain)');
INSERT INTO epsg_coordoperationparam VALUES (8605, 'X-axis translation');
INSERT INTO epsg_coordoperationparam VALUES (8606, 'Y-axis translation');
INSERT INTO epsg_coordoperationparam VALUES (8608, 'X-axis rotation');
INSERT INTO epsg_coordoperationparam VALUES (8611, 'Scale difference');
INSERT INTO epsg_coordoperationparam VALUES (8617, 'Ordinate 1 of evaluation point');
INSERT INTO epsg_coordoperationparam VALUES (8657, 'Latitude difference file');
INSERT INTO epsg_coordoperationparam VALUES (8658, 'Longitude difference file');
INSERT INTO epsg_coordoperation VALUES (7001, 'Test PV', 'transformation', 4326, 4979, 9606, 2, 1262, 'T1');
INSERT INTO epsg_coordoperation VALUES (7002, 'Test NTv2', 'transformation', 4326, 4979, 9615, 0.5, 1262, 'T2');
INSERT INTO epsg_coordoperation VALUES (7003, 'Test NADCON', 'transformation', 4326, 4979, 9613, NULL, 1262, 'T3');
INSERT INTO epsg_coordoperation VALUES (7004, 'Test geoid', 'transformation', 4979, 5714, 9665, 0.25, 1262, 'T4');
INSERT INTO epsg_coordoperation VALUES (7005, 'Test geocentric', 'transformation', 4978, 4979, 1031, 1, 1262, 'T5');
INSERT INTO epsg_coordoperation VALUES (7006, 'Test unknown geoid', 'transformation', 4979, 5714, 9665, 1, 1262, 'T6');
INSERT INTO epsg_coordoperationparamvalue VALUES (7001, 9606, 8605, 1, 9002, NULL);
INSERT INTO epsg_coordoperationparamvalue VALUES (7001, 9606, 8606, -3, 9001, NULL);
INSERT INTO epsg_coordoperationparamvalue VALUES (7001, 9606, 8606, 4, 9001, NULL);
INSERT INTO epsg_coordoperationparamvalue VALUES (7001, 9606, 8608, 1, 9109, NULL);
INSERT INTO epsg_coordoperationparamvalue VALUES (7001, 9606, 8611, 2, 9202, NULL);
INSERT INTO epsg_coordoperationparamvalue VALUES (7001, 9606, 8617, 100, 9001, NULL);
INSERT INTO epsg_coordoperationparamvalue VALUES (7002, 9615, 8656, NULL, NULL, 'grid.gsb');
INSERT INTO epsg_coordoperationparamvalue VALUES (7003, 9613, 8657, NULL, NULL, 'conus.las');
INSERT INTO epsg_coordoperationparamvalue VALUES (7003, 9613, 8658, NULL, NULL, 'conus.los');
INSERT INTO epsg_coordoperationparamvalue VALUES (7004, 9665, 8666, NULL, NULL, 'geoid.gtx');
INSERT INTO epsg_coordoperationparamvalue VALUES (7005, 1031, 8605, 10, 9001, NULL);
INSERT INTO epsg_coordoperationparamvalue VALUES (7006, 9665, 8666, NULL, NULL, 'geoid.xyz');
INSERT INTO epsg_coordoperation VALUES (7008, 'Test NTv2 file', 'transformation', 4326, 4979, 9615, 1, 1262, 'T8');
INSERT INTO epsg_coordoperation VALUES (7009, 'Test geoid file', 'transformation', 4979, 5714, 9665, 1, 1262, 'T9');
INSERT INTO epsg_coordoperationparamvalue VALUES (7008, 9615, 8656, NULL, NULL, 'shift_file.gsb');
INSERT INTO epsg_coordoperationparamvalue VALUES (7009, 9665, 8666, NULL, NULL, 'geoid_file.gtx');
)sql";

class EpsgTransformationTexts : public ::testing::Test
{
protected:
    Vek::TestSupport::TempFolder folder;
    // The extra columns and rows must be in the file before db is made from it, which the order of
    // these members ensures.
    std::string path = [this]
    {
        std::string dataset = MakeEdgeCaseDataset(folder);
        RunSqlScript(dataset, kTransformationRows);
        return dataset;
    }();
    EpsgDatabase db{path};

    // The PARAMETER values of a text by name; file names read as 0.
    static std::map<std::string, double> ParameterValues(const std::string& text)
    {
        // Values are read from index 1, the entry after the name. When a text repeats a name the
        // map keeps the last value.
        std::vector<wkt_object> list;
        wkt_object(text).collect_by_keyword("PARAMETER", list);
        std::map<std::string, double> values;
        for (const wkt_object& parameter : list)
            values[parameter.name()] = parameter.double_value(1);
        return values;
    }
};

TEST_F(EpsgTransformationTexts, ValuesInTextUnitsAndReversedWithTheirSigns)
{
    // One microradian in arc-seconds: 0.000001 * 648000 / 3.14159265358979.
    const double arcSecondsPerMicroradian = 0.206264806247096;
    struct Row
    {
        const char* label;
        epsg_code code;
        double sign;
        const char* first;
    };
    const Row rows[] = {{"forward", 7001, 1.0, R"(TRANSFORM["Test_PV",GEOGCS["WGS 84",)"},
                        {"reverse", -7001, -1.0, R"(TRANSFORM["Test_PV",GEOGCS["WGS_84_3D",)"}};
    for (const Row& row : rows)
    {
        std::string errors;
        const std::string text = db.GetTransformationWkt(row.code, 0, errors);
        EXPECT_TRUE(text.starts_with(row.first)) << row.label << ": " << text;
        // Both directions carry the stored code 7001 without a sign and the accuracy 2; only the
        // order of the systems and the signs of the values show that a text is reversed.
        EXPECT_TRUE(text.ends_with(R"(PARAMETER["transformation_accuracy",2],AUTHORITY["EPSG","9606"]],)"
                                   R"(AUTHORITY["EPSG","7001"]])"))
            << row.label << ": " << text;
        EXPECT_NE(text.find(R"(PARAM_MT["position_vector",)"), std::string::npos) << row.label;
        // A piece left empty while the text is put together would show as two commas in a row.
        EXPECT_EQ(text.find(",,"), std::string::npos) << row.label << ": " << text;
        const auto values = ParameterValues(text);
        // 8605 is stored as 1 in unit 9002, a foot of 0.3048 metres. Converted values are compared
        // with a tolerance, values already in the unit of the text exactly.
        EXPECT_NEAR(values.at("dx"), row.sign * 0.3048, 1e-12) << row.label;
        // 8606 is stored twice, as -3 and then as 4.
        EXPECT_EQ(values.at("dy"), row.sign * 4.0) << row.label << ": the later row of a name wins";
        EXPECT_NEAR(values.at("ex"), row.sign * arcSecondsPerMicroradian, 1e-12) << row.label;
        EXPECT_EQ(values.at("ppm"), row.sign * 2.0) << row.label;
        // The point the rotation turns about is the same in both directions, so it is not negated.
        EXPECT_EQ(values.at("cx"), 100.0) << row.label << ": the evaluation point keeps its sign";
        EXPECT_EQ(errors, "") << row.label;
    }
}

// Rates stored in millimetres a year are written in metres a year, which the reader takes them in, and
// change sign with the values; the reference epoch keeps its year.
TEST_F(EpsgTransformationTexts, RatesOfTimeDependentGeographicMethodsInMetresAYear)
{
    for (const double sign : {1.0, -1.0})
    {
        std::string errors;
        const std::string text = db.GetTransformationWkt(sign > 0 ? 7007 : -7007, 0, errors);
        EXPECT_NE(text.find(R"(PARAM_MT["time_dependent_position_vector",)"), std::string::npos) << text;
        const auto values = ParameterValues(text);
        // 1.5 millimetres a year times 3.16887651727315e-11, the factor of unit 1027, divided by
        // 3.16887651727315e-08, that of unit 1042, gives 0.0015.
        EXPECT_NEAR(values.at("rate_dx"), sign * 0.0015, 1e-15) << text;
        EXPECT_EQ(values.at("dx"), sign * 20.0);
        // Stored in unit 1029 and written as the same number of years, not in seconds: a date is
        // neither converted nor negated.
        EXPECT_EQ(values.at("t_0"), 2010.0);
        EXPECT_EQ(errors, "");
    }
}

TEST_F(EpsgTransformationTexts, GridFilesByFormAndByEnding)
{
    struct Row
    {
        const char* label;
        epsg_code code;
        int32_t form;
        const char* contains;
        // The whole message text. "No parameters. " accompanies a complete TRANSFORM text whose
        // stored parameters are all files; the GEOGTRAN text of the same transformation gives no
        // message.
        const char* errors;
    };
    // 7003 states no accuracy, which the TRANSFORM text writes as 0; the GEOGTRAN text has no
    // accuracy entry at all.
    const Row rows[] = {
        {"a file without a parameter name is named by its ending", 7002, 0,
         R"(PARAM_MT["ntv2",PARAMETER["latitude_and_longitude_difference_file","grid.gsb"],)"
         R"(PARAMETER["transformation_accuracy",0.5],AUTHORITY["EPSG","9615"]],AUTHORITY["EPSG","7002"]])",
         "No parameters. "},
        {"NADCON writes its files in row order", 7003, 0,
         R"(PARAM_MT["nadcon",PARAMETER["latitude_difference_file","conus.las"],)"
         R"(PARAMETER["longitude_difference_file","conus.los"],PARAMETER["transformation_accuracy",0],)",
         "No parameters. "},
        {"GEOGTRAN lists the files by name with 0", 7003, 1,
         R"(METHOD["nadcon"],PARAMETER["conus.las",0],PARAMETER["conus.los",0],AUTHORITY["EPSG","7003"]])",
         ""},
    };
    for (const Row& row : rows)
    {
        std::string errors;
        const std::string text = db.GetTransformationWkt(row.code, row.form, errors);
        EXPECT_NE(text.find(row.contains), std::string::npos) << row.label << ": " << text;
        EXPECT_EQ(errors, row.errors) << row.label;
    }
}

// A GEOGTRAN lists its grid files by name with the number 0, also when the name holds "file", which
// would otherwise make it a file parameter with an empty text for its value.
TEST_F(EpsgTransformationTexts, GeogtranListsEveryFileWithANumber)
{
    struct Row
    {
        const char* label;
        epsg_code code;
        // Chooses the call: the geoid model is written by GetVerticalTransformationWkt, the grid
        // shift by GetTransformationWkt.
        bool vertical;
        const char* contains;
    };
    // In the grid shift text the code follows the file directly, since the systems come before the
    // method; in the vertical text the systems come after it.
    const Row rows[] = {
        {"a grid shift", 7008, false,
         R"(METHOD["ntv2"],PARAMETER["shift_file.gsb",0],AUTHORITY["EPSG","7008"]])"},
        {"a geoid model", 7009, true,
         R"(METHOD["Geoid_Height_Model"],PARAMETER["geoid_file.gtx",0],GEOGCS[)"},
    };
    for (const Row& row : rows)
    {
        std::string errors;
        const std::string text = row.vertical ? db.GetVerticalTransformationWkt(row.code, 1, false, errors)
                                              : db.GetTransformationWkt(row.code, 1, errors);
        EXPECT_NE(text.find(row.contains), std::string::npos) << row.label << ": " << text;
        EXPECT_EQ(errors, "") << row.label;
    }
}

TEST_F(EpsgTransformationTexts, NotFoundAndNotReversed)
{
    // The old content stays in front, which shows that each call appends its message.
    std::string errors = "kept. ";
    EXPECT_EQ(db.GetTransformationWkt(999, 0, errors), "");
    EXPECT_EQ(db.GetGeocentricTransformationWkt(999, 0, errors), "");
    EXPECT_EQ(db.GetVerticalTransformationWkt(999, 0, false, errors), "");
    EXPECT_EQ(errors, "kept. No transform found. No transform found. No transform found. ");
    // The most negative code has no positive counterpart to name.
    errors.clear();
    const epsg_code lowest = std::numeric_limits<epsg_code>::min();
    EXPECT_EQ(db.GetTransformationWkt(lowest, 0, errors), "");
    EXPECT_EQ(db.GetVerticalTransformationWkt(lowest, 0, false, errors), "");
    EXPECT_EQ(db.GetTransformationWktAtEpoch(lowest, 0, 2000.0, errors), "");
    EXPECT_EQ(errors, "No transform found. No transform found. No transform found. ");

    // A geocentric method is always written forward; the caller that asked for the reverse is told so.
    errors.clear();
    // 7005 uses method 1031. The text keeps dx at 10, not -10, and equals the direct forward call,
    // so the message is the only sign that the request for the reverse was not met.
    const std::string geocentric = db.GetTransformationWkt(-7005, 0, errors);
    EXPECT_EQ(geocentric, db.GetGeocentricTransformationWkt(7005, 0, errors));
    EXPECT_NE(geocentric.find(R"(PARAMETER["dx",10])"), std::string::npos) << geocentric;
    // The direct call in between wrote to the same string, so this also checks that it added
    // nothing.
    EXPECT_EQ(errors, "Not Reversible. Original order used. ");
}

TEST_F(EpsgTransformationTexts, VerticalTextsPutTheMethodBeforeTheSystems)
{
    std::string errors;
    const std::string geoid = db.GetVerticalTransformationWkt(7004, 0, false, errors);
    // The ending .gtx adds the file format and the interpolation method to the parameters; the
    // accuracy and the method's code close the method before the first system is written.
    EXPECT_TRUE(
        geoid.starts_with(R"(TRANSFORM["Test_geoid",PARAM_MT["Geoid_Height_Model",)"
                          R"(PARAMETER["geoid_model_file","geoid.gtx"],PARAMETER["file_format","GTX"],)"
                          R"(PARAMETER["interpolation_method","spline"],)"
                          R"(PARAMETER["transformation_accuracy",0.25],AUTHORITY["EPSG","9665"]],)"
                          R"(GEOGCS["WGS_84_3D",)"))
        << geoid;
    EXPECT_TRUE(geoid.ends_with(R"(AUTHORITY["EPSG","5714"]],AUTHORITY["EPSG","7004"]])")) << geoid;
    EXPECT_EQ(errors, "No parameters. ");

    errors.clear();
    // A geoid model is not reversed: the minus sign brings only one more message, in front of the
    // one the forward text gives.
    EXPECT_EQ(db.GetVerticalTransformationWkt(-7004, 0, false, errors), geoid);
    EXPECT_EQ(errors, "Not Reversible. Original order used. No parameters. ");

    errors.clear();
    const std::string unknown = db.GetVerticalTransformationWkt(7006, 0, false, errors);
    // An ending that is not known drops both the format and the interpolation entry, but the text
    // is still written with the file's name.
    EXPECT_NE(
        unknown.find(R"(PARAMETER["geoid_model_file","geoid.xyz"],PARAMETER["transformation_accuracy",1],)"),
        std::string::npos)
        << unknown;
    EXPECT_EQ(errors, "File format unknown. No parameters. ");

    // The offset of 5001 is stored in feet; reversed, the target comes first and the offset changes sign.
    errors.clear();
    const std::string offset = db.GetVerticalTransformationWkt(-5001, 0, false, errors);
    // 2.5 feet of 0.3048 metres are 0.762 metres, which reversed becomes -0.762. The accuracy of
    // 500 is written without a change of sign.
    EXPECT_TRUE(
        offset.starts_with(R"(TRANSFORM["MSL_depth_to_height",PARAM_MT["Fixed_Height_Offset",)"
                           R"(PARAMETER["vertical_offset",-0.762],PARAMETER["transformation_accuracy",500],)"
                           R"(AUTHORITY["EPSG","9616"]],VERT_CS["MSL_height",)"))
        << offset;
    EXPECT_EQ(errors, "");

    errors.clear();
    // In form 1 the file stands under its own name with 0, without format, interpolation or
    // accuracy.
    EXPECT_NE(
        db.GetVerticalTransformationWkt(7004, 1, false, errors)
            .find(R"(GEOGTRAN["Test_geoid",METHOD["Geoid_Height_Model"],PARAMETER["geoid.gtx",0],GEOGCS[)"),
        std::string::npos);
}

TEST_F(EpsgTransformationTexts, GeographicSubstitutionTakesThe2dSystemOfA3dSource)
{
    std::string errors;
    // With true, the 3D source 4979 gives way to the 2D system "WGS 84"; with false the same
    // transformation names WGS_84_3D, as the test above shows.
    const std::string substituted = db.GetVerticalTransformationWkt(7004, 0, true, errors);
    EXPECT_NE(substituted.find(R"(AUTHORITY["EPSG","9665"]],GEOGCS["WGS 84",)"), std::string::npos)
        << substituted;
    EXPECT_EQ(errors, "No parameters. ");

    // A vertical source has no geographic 2D system; it stays.
    errors.clear();
    // The message does not stop the text: 5001 is written with its own source MSL_depth.
    EXPECT_NE(db.GetVerticalTransformationWkt(5001, 0, true, errors).find(R"(]],VERT_CS["MSL_depth",)"),
              std::string::npos);
    EXPECT_EQ(errors, "No corresponding geographic 2d CRS was found. ");
}

TEST_F(EpsgTransformationTexts, DescriptionOfAReversedTransformation)
{
    std::string title;
    std::string accuracy;
    // Filled beforehand to show that the call replaces the content rather than appending the
    // area's name to it.
    std::string area = "kept";
    std::string text;
    std::string errors;
    epsg_code method = 0;
    // The minus sign affects only the text; title and method refer to the stored transformation
    // 7001. The accuracy comes back as a string.
    ASSERT_TRUE(db.DescribeTransformation(-7001, title, accuracy, area, text, errors, method));
    EXPECT_EQ(title, "EPSG Code 7001 : Test PV : T1");
    EXPECT_EQ(accuracy, "2");
    EXPECT_EQ(area, "World");
    EXPECT_EQ(method, 9606);
    EXPECT_EQ(text, db.GetTransformationWkt(-7001, 0, errors));
    EXPECT_FALSE(db.DescribeTransformation(999, title, accuracy, area, text, errors, method));
}

TEST_F(EpsgTransformationTexts, TheSubstitutedSystemIsWrittenAsItsRotationSource)
{
    // 4326 is no longitude rotation's target here: the look-up keeps the code and adds nothing.
    std::string errors;
    const std::string text = db.GetTransformationWkt(7001, 0, errors, 4326);
    EXPECT_TRUE(text.starts_with(R"(TRANSFORM["Test_PV",GEOGCS["WGS 84",)")) << text;
    // The fourth argument must have no effect here, so the text written without it is the measure.
    EXPECT_EQ(text, db.GetTransformationWkt(7001, 0, errors));
}

TEST_F(EpsgTransformationTexts, NullTranslationsTemplatesAndSets)
{
    std::string errors;
    // From a system to itself there is nothing to translate: no text and, as the check of errors
    // further down shows, no message either.
    EXPECT_EQ(db.GetNullGeocentricTranslationWkt(0, 4326, 4326, errors), "");
    const std::string null = db.GetNullGeocentricTranslationWkt(0, 4326, 4979, errors);
    EXPECT_TRUE(null.starts_with(R"(TRANSFORM["WGS_84_TO_WGS_84_3D",GEOGCS["WGS_84",)")) << null;
    EXPECT_TRUE(null.ends_with(R"(PARAM_MT["geocentric_translation",PARAMETER["dx",0],PARAMETER["dy",0],)"
                               R"(PARAMETER["dz",0],PARAMETER["transformation_accuracy",0],)"
                               R"(AUTHORITY["EPSG","9603"]]])"))
        << null;
    // The GEOGTRAN form uses long parameter names and has neither the accuracy nor the method code
    // that the TRANSFORM form writes.
    EXPECT_TRUE(db.GetNullGeocentricTranslationWkt(1, 4326, 4979, errors)
                    .ends_with(R"(METHOD["Geocentric_Translation"],PARAMETER["X_Axis_Translation",0],)"
                               R"(PARAMETER["Y_Axis_Translation",0],PARAMETER["Z_Axis_Translation",0]])"));
    EXPECT_EQ(errors, "");

    // The vertical offset's template, in name order, closed right after its last parameter.
    RunSqlScript(path, "INSERT INTO epsg_coordoperationparamusage VALUES (9606, 8611, 1);"
                       "INSERT INTO epsg_coordoperationparamusage VALUES (9606, 8605, 2);");
    // Made after the rows were inserted, so the outcome does not hang on anything db has read
    // before.
    EpsgDatabase reopened(path);
    EXPECT_TRUE(reopened.GetMethodTemplateWkt("T", 1, 9606, 4326, 4979, errors)
                    .ends_with(R"(METHOD["position_vector"],PARAMETER["Scale_Difference",0],)"
                               R"(PARAMETER["X_Axis_Translation",0]])"));
    // The last column of the inserted rows puts 8611, the scale, before 8605. Here dx still
    // precedes ppm, so the written names decide the order; in the GEOGTRAN text above
    // Scale_Difference comes first by name as well.
    EXPECT_TRUE(reopened.GetMethodTemplateWkt("T", 0, 9606, 4326, 4979, errors)
                    .ends_with(R"(PARAM_MT["position_vector",PARAMETER["dx",0],PARAMETER["ppm",0],)"
                               R"(PARAMETER["transformation_accuracy",0],AUTHORITY["EPSG","9606"]]])"));
    EXPECT_EQ(errors, "");
    // A method without a template gives an empty text and the same message as an unknown
    // transformation.
    EXPECT_EQ(reopened.GetMethodTemplateWkt("T", 0, 9616, 4326, 4979, errors), "");
    EXPECT_EQ(errors, "No transform found. ");

    errors.clear();
    // Takes the messages of the texts used for comparison, so that errors holds just what the set
    // reports.
    std::string alone;
    const std::string systems =
        db.GetCrsWkt(4326, false, 0, alone) + "," + db.GetCrsWkt(4979, false, 0, alone);
    // With neither codes nor pairs, the set is just the source and the target system, joined by a
    // comma.
    EXPECT_EQ(db.GetTransformationSetWkt(4326, 4979, {}, {}, errors), systems);
    const std::string set = db.GetTransformationSetWkt(4326, 4979, {7005, 999}, {{4326, 4979}}, errors);
    // The systems come first, then the transformations, then the null translations of the pairs.
    // The unknown 999 is passed over without an extra comma and reported once.
    EXPECT_EQ(set, systems + "," + db.GetGeocentricTransformationWkt(7005, 0, alone) + "," + null);
    EXPECT_EQ(errors, "No transform found. ");
}
} // namespace
