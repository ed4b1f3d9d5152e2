/*
 * Checks how projection and transformation parameters are translated between EPSG codes, dataset
 * names and WKT keywords, and how their values are checked against the dataset's ranges. Going
 * from keyword to code needs the method, because one keyword stands for different codes in
 * different method groups; going from code to keyword does not. CheckParameterValues returns its
 * findings as text, and an empty text means that nothing was found. Most tests share the database
 * of the edge-case fixture, while the last one opens a file without the EPSG tables.
 */
#include "epsg/EpsgDatabase.h"
#include "epsg/tests/EpsgTestDatasets.h"
#include <gtest/gtest.h>
#include <optional>

namespace
{
using Vek::geo2::epsg_code;
using Vek::geo2::EpsgDatabase;

using EpsgParameters = Vek::geo2::fixtures::EdgeCaseDatasetTest;

TEST_F(EpsgParameters, KeywordsGiveTheCodeOfTheMethodsGroup)
{
    struct Row
    {
        epsg_code method;
        const char* name;
        epsg_code code;
    };
    // The method decides the code: false_easting is 8806 for 9807, 8826 for 9802 and 8816 for
    // 9814. Even one method can mix groups, as 9829 takes 8832 for its latitude of origin but 8807
    // for its false northing. Method 1234 stands in no special group and shows the default codes.
    // Keywords match in any case and with spaces for underscores, and a name that fits nothing
    // gives 0.
    const Row rows[] = {{9807, "Latitude_Of_Origin", 8801},
                        {9807, "false_easting", 8806},
                        {9807, "scale_factor", 8805},
                        {9802, "latitude_of_origin", 8821},
                        {9802, "central_meridian", 8822},
                        {9802, "false_easting", 8826},
                        {9802, "standard_parallel_1", 8823},
                        {9812, "false_easting", 8806},
                        {9812, "latitude_of_center", 8811},
                        {9812, "scale_factor", 8815},
                        {9814, "false_easting", 8816},
                        {9814, "longitude_of_center", 8812},
                        {9819, "standard_parallel_1", 8818},
                        {9819, "scale_factor", 8819},
                        {9819, "latitude_of_origin", 8811},
                        {9819, "central_meridian", 8833},
                        {1051, "scale_factor", 1038},
                        {1044, "central_meridian", 8802},
                        {9829, "latitude_of_origin", 8832},
                        {9829, "false_northing", 8807},
                        {9830, "false_northing", 8827},
                        {9830, "false_easting", 8826},
                        {9821, "latitude_of_origin", 8828},
                        {9821, "longitude_of_origin", 8829},
                        {9804, "Standard Parallel 1", 8823},
                        {1234, "latitude_of_origin", 8801},
                        {1234, "central_meridian", 8802},
                        {1234, "false_easting", 8806},
                        {1234, "azimuth", 8813},
                        {1234, "rectified_grid_angle", 8814},
                        {1234, "pseudo_standard_parallel_1", 8818},
                        {1234, "standard_parallel_2", 8824},
                        {1234, "initial_longitude", 8830},
                        {1234, "zone_width", 8831},
                        // Other names are the dataset's own, in any case and punctuation.
                        {9807, "Latitude of natural origin", 8801},
                        {1234, "RATE OF CHANGE OF X-AXIS TRANSLATION", 1040},
                        {9807, "no such parameter", 0},
                        {9807, "", 0}};
    for (const Row& row : rows)
        EXPECT_EQ(db.GetParameterCode(row.method, row.name), row.code) << row.method << " " << row.name;
}

TEST_F(EpsgParameters, CodesGiveTheirWktKeyword)
{
    // Several codes share one keyword, so this is not the exact inverse of GetParameterCode. For
    // method 9819 the keyword standard_parallel_1 leads to 8818, but 8818 reads back as
    // pseudo_standard_parallel_1; for 9829 latitude_of_origin leads to 8832, which reads back as
    // standard_parallel_1. Code that needs a round trip must therefore keep the method at hand.
    // Codes without a projection keyword give an empty text.
    const std::pair<epsg_code, const char*> rows[] = {{8801, "latitude_of_origin"},
                                                      {8828, "latitude_of_origin"},
                                                      {8811, "latitude_of_center"},
                                                      {8833, "central_meridian"},
                                                      {8812, "longitude_of_center"},
                                                      {8829, "longitude_of_origin"},
                                                      {1038, "scale_factor"},
                                                      {8819, "scale_factor"},
                                                      {8826, "false_easting"},
                                                      {8817, "false_northing"},
                                                      {8813, "azimuth"},
                                                      {8814, "rectified_grid_angle"},
                                                      {8818, "pseudo_standard_parallel_1"},
                                                      {8832, "standard_parallel_1"},
                                                      {8824, "standard_parallel_2"},
                                                      {8830, "initial_longitude"},
                                                      {8831, "zone_width"},
                                                      {8810, ""},
                                                      {8803, ""},
                                                      {8825, ""},
                                                      {9001, ""},
                                                      {1037, ""},
                                                      {0, ""}};
    for (const auto& [code, keyword] : rows)
        EXPECT_EQ(EpsgDatabase::GetProjectionParameterName(code), keyword) << code;
}

TEST_F(EpsgParameters, DatasetNamesAndTransformationKeywords)
{
    EXPECT_EQ(db.GetParameterName(8801), "Latitude of natural origin");
    // The normalised form has the capitals of NormalizeName's mode 4, which is why OF stands in
    // upper case.
    EXPECT_EQ(db.GetNormalizedParameterName(8801), "Latitude_OF_Natural_Origin");
    EXPECT_EQ(db.GetParameterName(4242), "");
    EXPECT_EQ(db.GetNormalizedParameterName(4242), "");
    // Some parameters have a short keyword of their own, such as ppm or rate_dx; the others fall
    // back to their name in lower case with underscores.
    EXPECT_EQ(db.ResolveWktParameterName("Scale_Difference"), "ppm");
    EXPECT_EQ(db.ResolveWktParameterName("Latitude_Of_Natural_Origin"), "latitude_of_natural_origin");
    EXPECT_EQ(db.GetWktParameterName(1040), "rate_dx");
    EXPECT_EQ(db.GetWktParameterName(8801), "latitude_of_natural_origin");
    EXPECT_EQ(db.GetWktParameterName(4242), "");
}

TEST_F(EpsgParameters, CheckParameterValuesAgainstTheRangesOfTheDataset)
{
    // A set of values that passes as it stands, so each row can spoil one parameter and expect a
    // report on that one alone. The longitude of 200 is deliberate: it lies beyond 180 and still
    // counts as inside.
    const std::map<epsg_code, double> inside{{8801, 5.0}, {8802, 200.0}, {8805, 0.9996}, {8806, 500000.0}};
    struct Row
    {
        const char* label;
        epsg_code parameter;
        std::optional<double> value; // none: the parameter is left out
        int32_t labelMode;
        const char* report;
    };
    // Longitudes may run from -180 up to 360, so -181 and 361 are the values that fail. Label mode
    // 0 reports a value out of range under its dataset name and mode 1 under its keyword, while a
    // missing parameter appears in its normalised form, False_Easting. Each sentence ends in a
    // space, which is part of the text callers receive.
    const Row rows[] = {
        {"all inside, longitude up to 360", 8801, 5.0, 0, ""},
        {"below", 8801, -1.0, 0, "Latitude of natural origin is below the minimum normals. "},
        {"above, by keyword", 8801, 11.0, 1, "latitude_of_natural_origin is above the maximum normals. "},
        {"longitude below -180", 8802, -181.0, 0,
         "Longitude of natural origin is below the minimum normals. "},
        {"longitude above 360", 8802, 361.0, 0, "Longitude of natural origin is above the maximum normals. "},
        {"missing", 8806, std::nullopt, 0, "False_Easting parameter is missing. "}};
    for (const Row& row : rows)
    {
        // A fresh copy for each row keeps one row's change or removal from reaching the next.
        auto values = inside;
        if (row.value)
            values[row.parameter] = *row.value;
        else
            values.erase(row.parameter);
        EXPECT_EQ(db.CheckParameterValues(9807, values, row.labelMode), row.report) << row.label;
    }
    EXPECT_EQ(db.CheckParameterValues(9616, {}, 0), "Vertical_Offset parameter is missing. ");
    // Nothing is required for method 1234, so even an empty set of values gives no report.
    EXPECT_EQ(db.CheckParameterValues(1234, {}, 0), "");
}

TEST(EpsgParameterCheck, AFailedQueryIsTheReport)
{
    Vek::TestSupport::TempFolder folder;
    const std::string path = folder / "empty.db";
    // The file is a valid SQLite database without the EPSG tables, so opening it succeeds and only
    // the query fails. The error name then takes the place of the report; an empty text would read
    // as if all values were in range.
    Vek::geo2::fixtures::RunSqlScript(path, "CREATE TABLE other (x INTEGER);");
    EpsgDatabase db(path);
    ASSERT_TRUE(db.IsOpen());
    EXPECT_EQ(db.CheckParameterValues(9807, {}, 0), "SQLITE_ERROR");
}
} // namespace
