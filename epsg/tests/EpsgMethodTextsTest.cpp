/*
 * Checks the texts made from an operation method code: its name in WKT style, its name in EPSG
 * style, and the PARAMETER elements written from a parameter map. All run against the small edge
 * case dataset, extended by three methods.
 */
#include "epsg/EpsgDatabase.h"
#include "epsg/tests/EpsgTestDatasets.h"
#include <gtest/gtest.h>

namespace
{
using Vek::geo2::epsg_code;
using Vek::geo2::EpsgDatabase;
using namespace Vek::geo2::fixtures;

class EpsgMethodTexts : public ::testing::Test
{
protected:
    Vek::TestSupport::TempFolder folder;
    // Members are initialised in declaration order, so folder, path and db must stay in this
    // sequence: the dataset needs the folder, and the rows must be inserted before db opens the
    // file.
    std::string path = [this]
    {
        std::string dataset = MakeEdgeCaseDataset(folder);
        RunSqlScript(
            dataset,
            "INSERT INTO epsg_coordoperationmethod VALUES (1044, 'Mercator (variant C)');"
            "INSERT INTO epsg_coordoperationmethod VALUES (1025, 'Geographic3D to GravityRelatedHeight');"
            "INSERT INTO epsg_coordoperationmethod VALUES (9827, 'Bonne (South Orientated)');");
        return dataset;
    }();
    EpsgDatabase db{path};
};

TEST_F(EpsgMethodTexts, WktAndEpsgStyleMethodNames)
{
    struct Row
    {
        epsg_code method;
        const char* wkt;
        const char* epsg;
    };
    // Variants A, B and C of Polar Stereographic share one WKT name and differ only in the EPSG
    // style. The code 2^32 + 9807 equals 9807 in its low 32 bits; it must give empty names, which
    // fails if the code is cut to 32 bits on the way.
    const Row rows[] = {
        {9807, "Transverse_Mercator", "Transverse Mercator"},
        {9810, "Polar_Stereographic", "Polar Stereographic Variant A"},
        {9829, "Polar_Stereographic", "Polar Stereographic Variant B"},
        {9830, "Polar_Stereographic", "Polar Stereographic Variant C"},
        {9826, "Lambert_Conformal_Conic_1SP_West", "Lambert Conformal Conic 1SP WEST"},
        {1044, "Mercator_Variant_C", "Mercator Variant C"},
        {1025, "Geographic3d_TO_Gravityrelatedheight", "Geographic3d TO Gravityrelatedheight"},
        {9827, "Bonne_South_Orientated", "Bonne South Orientated"},
        {9616, "Vertical_Offset", "Vertical Offset"},
        {(epsg_code{1} << 32) + 9807, "", ""},
        {4242, "", ""},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(db.GetWktProjectionName(row.method), row.wkt) << row.method;
        EXPECT_EQ(db.GetMethodName(row.method), row.epsg) << row.method;
    }
}

TEST_F(EpsgMethodTexts, ParameterElementsInNameOrder)
{
    struct Row
    {
        const char* label;
        EpsgDatabase::ProjectionParameterMap parameters;
        const char* text;
        const char* errors;
    };
    // Capitals sort before small letters, so "File_count" precedes "grid_file_name". Each element
    // ends with a comma, the last one too. A map holding only UNIT gives no text and no error,
    // while an empty map is reported.
    const Row rows[] = {
        {"numbers in key order, the unit left out",
         {{"scale_factor", 0.9996}, {"central_meridian", 3.0}, {"false_easting", 500000.0}, {"UNIT", 9001.0}},
         "PARAMETER[\"central_meridian\",3],PARAMETER[\"false_easting\",500000],PARAMETER[\"scale_factor\",0."
         "9996],",
         ""},
        {"a file parameter has an empty value, a File one a number",
         {{"grid_file_name", 12.0}, {"File_count", 2.0}},
         "PARAMETER[\"File_count\",2],PARAMETER[\"grid_file_name\",\"\"],",
         ""},
        {"a quotation mark in a name is doubled",
         {{"odd\"name", 1.5}},
         "PARAMETER[\"odd\"\"name\",1.5],",
         ""},
        {"only a unit is not reported", {{"UNIT", 9001.0}}, "", ""},
        {"no parameters", {}, "", "No parameters. "},
    };
    for (const Row& row : rows)
    {
        // Starts empty for each row, so a message cannot carry over.
        std::string errors;
        EXPECT_EQ(db.GetParametersWkt(9807, row.parameters, errors), row.text) << row.label;
        EXPECT_EQ(errors, row.errors) << row.label;
    }
}
} // namespace
