/*
 * Checks how the database turns unit nodes, projection names and projection parameters of WKT text
 * into EPSG codes. The first two tests run tables of inputs against expected codes, and the third
 * parses whole PROJCS texts and reads a method with its parameters keyed by code. In the unit and
 * method tables, 0 or an empty list stands for no match.
 */
#include "epsg/EpsgDatabase.h"
#include "epsg/tests/EpsgTestDatasets.h"
#include "geo2/wkt/wkt_object.h"
#include <gtest/gtest.h>

namespace
{
using Vek::geo2::epsg_code;
using Vek::geo2::EpsgDatabase;

class EpsgUnitsAndMethods : public ::testing::Test
{
protected:
    EpsgDatabase db{Vek::geo2::fixtures::ProjDataset()};
};

TEST_F(EpsgUnitsAndMethods, UnitsByAuthorityCommonNameDatasetNameAndFactor)
{
    struct Row
    {
        const char* wkt;
        epsg_code code;
    };
    // The British foot row uses escaped quotes because its name ends in a parenthesis followed by
    // a quote, which would close a raw string. The degree factor, pi/180, resolves under any unit
    // name inside a GEOGCS, but inside a PROJCS the same factor gives 0, since a projected system
    // is measured in lengths.
    const Row rows[] = {
        {R"(UNIT["Meter",1])", 9001},
        {R"(UNIT["metre",1.0])", 9001},
        {R"(UNIT["US survey foot",0.3048006096012192])", 9003},
        {R"(UNIT["Foot_US",0.3048006096012192])", 9003},
        {R"(UNIT["ft",0.3048])", 9002},
        {"UNIT[\"British foot (1936)\",0.3048007491]", 9095},
        {R"(UNIT["whatever",0.3048006096012192])", 9003},
        {R"(UNIT["whatever",1,AUTHORITY["EPSG","9036"]])", 9036},
        {R"(UNIT["whatever",0.201168,AUTHORITY["EPSG","0"]])", 9098},
        {R"(UNIT["Grad",0.015707963267949])", 9105},
        {R"(UNIT["whatever",1234.5])", 0},
        {R"(GEOGCS["x",DATUM["y"],UNIT["Degree",0.0174532925199433]])", 9102},
        {R"(GEOGCS["x",DATUM["y"],UNIT["whatever",0.0174532925199433]])", 9102},
        {R"(PROJCS["x",UNIT["whatever",0.0174532925199433]])", 0},
        {R"(GEOGCS["x"])", 0},
    };
    for (const Row& row : rows)
    {
        // The parser puts the text's top node below the root, so first_child() is the UNIT itself
        // in some rows and the enclosing system in others; GetUnitCode accepts both.
        const Vek::geo2::wkt::wkt_object root(row.wkt);
        EXPECT_EQ(db.GetUnitCode(root.first_child()), row.code) << row.wkt;
    }
    EXPECT_EQ(db.GetUnitCode(nullptr), 0);
}

TEST_F(EpsgUnitsAndMethods, ProjectionMethodsByNameInTheOrderOfTheirFamilies)
{
    struct Row
    {
        const char* name;
        std::vector<epsg_code> codes;
    };
    // Longer names must win over the shorter ones they contain: the full South_Orientated name
    // gives 9808 alone, while Transverse_Mercator_South falls back to the plain pair 9807 and
    // 9824. Spaces and underscores are interchangeable. The vectors are compared whole, so the
    // order of candidates counts too, as in 9805 before 9804 for "Mercator".
    const Row rows[] = {
        {"Hotine_Oblique_Mercator", {9812, 9813, 9814, 9815}},
        {"Transverse_Mercator_South_Orientated", {9808}},
        {"Transverse_Mercator_South", {9807, 9824}},
        {"Transverse Mercator", {9807, 9824}},
        {"Popular Visualisation Pseudo Mercator", {1024, 1026}},
        {"Mercator_1SP", {9804, 1024}},
        {"Mercator_2SP", {9805}},
        {"Mercator", {9805, 9804, 1044}},
        {"Lambert_Azimuthal_Equal_Area", {9820, 1027}},
        {"Lambert_Conformal_Conic_1SP", {9801, 9826, 9841}},
        {"Lambert_Conformal_Conic_2SP_Belgium", {9803}},
        {"Lambert_Conformal_Conic_2SP", {9802}},
        {"Lambert_Conformal_Conic", {9801, 9802, 9826, 9841, 9803}},
        {"Lambert_Cylindrical", {}},
        {"Polar_Stereographic", {9810, 9829, 9830}},
        {"Double_Stereographic", {9809}},
        {"New_Zealand_Map_Grid", {9811}},
        {"Cassini_Soldner", {9806}},
        {"American_Polyconic", {9818}},
        {"Equidistant_Cylindrical_Carree", {9825}},
        {"Albers_Conic_Equal_Area", {9822}},
        {"Cylindrical_Equal_Area_Spherical", {1029, 9823}},
        {"Cylindrical_Equal_Area", {1028, 9842}},
        {"Gauss_Kruger", {9807, 9824}},
        {"Gauss-Boaga", {9807, 9824}},
        {"Oblique Stereographic", {9809}},
        {"Krovak", {9819}},
        {"Unknown projection", {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(db.FindMethodCodes(row.name), row.codes) << row.name;
}

TEST_F(EpsgUnitsAndMethods, ProjectionParametersByEpsgCode)
{
    const Vek::geo2::wkt::wkt_object utm(
        R"(PROJCS["x",GEOGCS["y"],PROJECTION["Transverse_Mercator"],PARAMETER["central_meridian",3],)"
        R"(PARAMETER["scale_factor",0.9996],PARAMETER["false_easting",500000]])");
    epsg_code method = 0;
    std::map<epsg_code, double> parameters;
    // The name alone allows 9807 and 9824, and the call settles on 9807. Asserted, because the
    // comparisons below mean nothing without a result.
    ASSERT_TRUE(db.GetProjectionParameters(&utm, method, parameters));
    EXPECT_EQ(method, 9807);
    EXPECT_EQ(parameters, (std::map<epsg_code, double>{{8802, 3.0}, {8805, 0.9996}, {8806, 500000.0}}));

    // The method is certain here through its authority, so the unknown parameter name alone makes
    // the call fail.
    const Vek::geo2::wkt::wkt_object stranger(
        R"(PROJCS["x",PROJECTION["Transverse_Mercator",AUTHORITY["EPSG","9807"]],PARAMETER["no such",1]])");
    EXPECT_FALSE(db.GetProjectionParameters(&stranger, method, parameters));
    const Vek::geo2::wkt::wkt_object geographic(R"(GEOGCS["y"])");
    EXPECT_FALSE(db.GetProjectionParameters(&geographic, method, parameters));
    const Vek::geo2::wkt::wkt_object unknown(R"(PROJCS["x",PROJECTION["Lambert"]])");
    EXPECT_FALSE(db.GetProjectionParameters(&unknown, method, parameters));
}
} // namespace
