/*
 * Checks how a projected system without a code of its own is recognised by its projection
 * parameters. NormalizeProjectionParameters brings different spellings of one definition into a
 * single form, and BuildProjectionWkt turns such a map into a tree that can be compared without
 * regard to order. FindProjectedCrsCandidates lists the systems on a geographic system that use
 * given methods. MatchProjectedCrs takes the geographic code from the EpsgCrsCodes it is given and
 * fills in the projected and method codes there, so that code must be set before the call. When
 * several systems fit, their names and their deprecated marks decide.
 */
#include "epsg/EpsgDatabase.h"
#include "epsg/tests/EpsgTestDatasets.h"
#include "geo2/wkt/wkt_object.h"
#include <gtest/gtest.h>

namespace
{
using Vek::geo2::epsg_code;
using Vek::geo2::EpsgCrsCodes;
using Vek::geo2::EpsgDatabase;
using Map = EpsgDatabase::ProjectionParameterMap;

class EpsgProjectionMatching : public ::testing::Test
{
protected:
    EpsgDatabase db{Vek::geo2::fixtures::ProjDataset()};
};

TEST(EpsgProjectionParameters, NormalisedToOneFormPerDefinition)
{
    // The full form that the zero Mercator rows must reach, whether their parameters are given in
    // part, under another keyword or not at all.
    const Map zeroMercator{{"UNIT", 9001},
                           {"central_meridian", 0},
                           {"false_easting", 0},
                           {"false_northing", 0},
                           {"latitude_of_origin", 0}};
    struct Row
    {
        const char* label;
        std::vector<epsg_code> methods;
        Map given;
        Map expected;
    };
    // Parallels are put in ascending order, so 49 and 44 become 44 and 49, even without a method.
    // A polar latitude of origin of -71 is really a standard parallel and is renamed, while 90 is
    // the pole itself and stays. Zeros are filled in for a Mercator in metres only: the row in
    // feet and the row where 1024 comes second stay as given. A scale of 1 is dropped for method
    // 1024 but kept for 9804, and 0.5 is kept because it changes the projection.
    const Row rows[] = {
        {"parallels north first",
         {9802},
         {{"standard_parallel_1", 49}, {"standard_parallel_2", 44}},
         {{"standard_parallel_1", 44}, {"standard_parallel_2", 49}}},
        {"parallels in order",
         {9802},
         {{"standard_parallel_1", 44}, {"standard_parallel_2", 49}},
         {{"standard_parallel_1", 44}, {"standard_parallel_2", 49}}},
        {"one-parallel Lambert",
         {9801},
         {{"standard_parallel_1", 44}, {"latitude_of_origin", 44}},
         {{"latitude_of_origin", 44}}},
        {"azimuthal centre",
         {9820},
         {{"central_meridian", 10}, {"latitude_of_origin", 52}},
         {{"longitude_of_center", 10}, {"latitude_of_center", 52}}},
        {"zero Mercator",
         {1024},
         {{"UNIT", 9001}, {"standard_parallel_1", 0}, {"false_easting", 0}},
         zeroMercator},
        {"empty Mercator", {9805}, {}, zeroMercator},
        {"Mercator with a scale",
         {9804},
         {{"UNIT", 9001}, {"scale_factor", 1}},
         {{"UNIT", 9001}, {"scale_factor", 1}, {"latitude_of_origin", 0}}},
        {"web Mercator written with a unit scale",
         {1024},
         {{"UNIT", 9001}, {"scale_factor", 1}},
         zeroMercator},
        {"web Mercator with another scale", {1024}, {{"scale_factor", 0.5}}, {{"scale_factor", 0.5}}},
        {"Albers by its centre",
         {9822},
         {{"central_meridian", 132}, {"latitude_of_origin", 0}},
         {{"longitude_of_center", 132}, {"latitude_of_center", 0}}},
        {"polar stereographic of a standard parallel",
         {9810, 9829, 9830},
         {{"latitude_of_origin", -71}},
         {{"standard_parallel_1", -71}}},
        {"polar stereographic at the pole",
         {9810, 9829, 9830},
         {{"latitude_of_origin", 90}},
         {{"latitude_of_origin", 90}}},
        {"Mercator in feet",
         {9805},
         {{"UNIT", 9002}, {"false_easting", 0}},
         {{"UNIT", 9002}, {"false_easting", 0}}},
        {"Mercator not first", {9807, 1024}, {{"false_easting", 0}}, {{"false_easting", 0}}},
        {"azimuth to grid angle", {9812}, {{"azimuth", 30}}, {{"azimuth", 30}, {"rectified_grid_angle", 30}}},
        {"grid angle kept",
         {9812},
         {{"azimuth", 30}, {"rectified_grid_angle", 29}},
         {{"azimuth", 30}, {"rectified_grid_angle", 29}}},
        {"no methods",
         {},
         {{"standard_parallel_1", 2}, {"standard_parallel_2", 1}},
         {{"standard_parallel_1", 1}, {"standard_parallel_2", 2}}},
    };
    for (const Row& row : rows)
    {
        // The map is normalised in place, so the row's own values are copied first.
        Map parameters = row.given;
        EpsgDatabase::NormalizeProjectionParameters(row.methods, parameters);
        EXPECT_EQ(parameters, row.expected) << row.label;
    }
    std::string name = "xy_plane_rotation";
    EpsgDatabase::RenameXyPlaneRotation(name);
    EXPECT_EQ(name, "rectified_grid_angle");
}

TEST_F(EpsgProjectionMatching, ConversionParametersInDegreesWithTheirUnit)
{
    // Mississippi Transverse Mercator stores its origin as 32.3 and -89.45 in packed DD.MMSS.
    const Map parameters = db.GetConversionParameters(3813);
    // The digits after the point are minutes here: 32.3 means 32 degrees 30 minutes, or 32.5, and
    // -89.45 means 89 degrees 45 minutes with the sign kept, or -89.75. Read as plain decimals
    // they would put the origin in the wrong place.
    ASSERT_TRUE(parameters.contains("latitude_of_origin"));
    EXPECT_NEAR(parameters.at("latitude_of_origin"), 32.5, 1e-12);
    EXPECT_NEAR(parameters.at("central_meridian"), -89.75, 1e-12);
    // The unit travels in the same map as the parameters, as its EPSG code under the key UNIT and
    // not as a conversion factor.
    EXPECT_EQ(parameters.at("UNIT"), 9001.0);
    // 18.0328332 is 18 degrees 3 minutes 28.332 seconds, read from its decimal digits.
    EXPECT_NEAR(db.GetConversionParameters(3853).at("central_meridian"), 18.0 + 3.0 / 60 + 28.332 / 3600,
                1e-12);
    EXPECT_TRUE(db.GetConversionParameters(0).empty());
}

TEST_F(EpsgProjectionMatching, CandidatesOnTheGeographicSystemByMethod)
{
    // Each candidate is a pair of the projected system's code and the code of its conversion.
    const auto candidates = db.FindProjectedCrsCandidates(4326, {9807});
    EXPECT_NE(
        std::find(candidates.begin(), candidates.end(), std::make_pair<epsg_code, epsg_code>(32631, 16031)),
        candidates.end());
    // A conversion of another method here would mean that the method filter had let it through.
    for (const auto& [code, conversion] : candidates)
        EXPECT_EQ(db.ConversionMethodCodes().at(conversion), 9807) << code;
    EXPECT_TRUE(db.FindProjectedCrsCandidates(4326, {}).empty());
    // Repeated methods are not merged: the list is searched once per entry, so callers that want
    // each system once must pass distinct methods.
    const auto twice = db.FindProjectedCrsCandidates(4326, {9807, 9807});
    EXPECT_EQ(twice.size(), 2 * candidates.size());
}

TEST_F(EpsgProjectionMatching, BuiltTextsCompareAsParameterSets)
{
    Vek::geo2::wkt::wkt_object a;
    Vek::geo2::wkt::wkt_object b;
    // The two maps differ in order and by 1e-10 in the meridian, and both must count as the same
    // projection, since stored and written values seldom agree to the last digit.
    ASSERT_TRUE(
        db.BuildProjectionWkt({{"UNIT", 9001}, {"false_northing", 10000000}, {"central_meridian", 15}}, &a));
    ASSERT_TRUE(db.BuildProjectionWkt(
        {{"central_meridian", 15.0000000001}, {"false_northing", 1e7}, {"UNIT", 9001}}, &b));
    ASSERT_NE(a.find("PROJCS"), nullptr);
    EXPECT_EQ(db.GetUnitCode(a.find("PROJCS")), 9001);
    EXPECT_TRUE(a.equals(b, true));
    Vek::geo2::wkt::wkt_object north;
    // Only the false northing differs, as between the southern and northern zones of one meridian.
    db.BuildProjectionWkt({{"UNIT", 9001}, {"false_northing", 0}, {"central_meridian", 15}}, &north);
    EXPECT_FALSE(a.equals(north, true));
    // The same numbers in another unit describe another system, so the unit has to take part in
    // the comparison.
    Vek::geo2::wkt::wkt_object feet;
    db.BuildProjectionWkt({{"UNIT", 9002}, {"false_northing", 10000000}, {"central_meridian", 15}}, &feet);
    EXPECT_FALSE(a.equals(feet, true));
    EXPECT_FALSE(db.BuildProjectionWkt({}, nullptr));
}

TEST_F(EpsgProjectionMatching, ProjectedSystemsFoundByTheirParameters)
{
    struct Row
    {
        const char* label;
        const char* wkt;
        epsg_code projected;
        epsg_code method;
    };
    // The base system is known by its AUTHORITY code alone, since its name is just "x" in each
    // text. The first row carries an Auxiliary_Sphere_Type parameter that must not prevent the
    // match, and the third gives its parallels as 49 and 44, which match only after sorting. The
    // last has the numbers of UTM zone 31N but a unit of feet, so no system fits and both codes
    // stay 0.
    const Row rows[] = {
        {"zero pseudo-Mercator against named parameters",
         R"(PROJCS["WGS_1984_Web_Mercator_Auxiliary_Sphere",GEOGCS["x",AUTHORITY["EPSG","4326"]],)"
         R"(PROJECTION["Mercator_Auxiliary_Sphere"],PARAMETER["False_Easting",0],PARAMETER["False_Northing",0],)"
         R"(PARAMETER["Central_Meridian",0],PARAMETER["Standard_Parallel_1",0],)"
         R"(PARAMETER["Auxiliary_Sphere_Type",0],UNIT["Meter",1]])",
         3857, 1024},
        {"system on the longitude-rotation target",
         R"(PROJCS["x",GEOGCS["x",AUTHORITY["EPSG","4806"]],PROJECTION["Transverse_Mercator"],)"
         R"(PARAMETER["latitude_of_origin",0],PARAMETER["central_meridian",9],PARAMETER["scale_factor",0.9996],)"
         R"(PARAMETER["false_easting",1500000],PARAMETER["false_northing",0],UNIT["metre",1]])",
         3003, 9807},
        {"Lambert parallels north first",
         R"(PROJCS["x",GEOGCS["x",AUTHORITY["EPSG","4171"]],PROJECTION["Lambert_Conformal_Conic_2SP"],)"
         R"(PARAMETER["standard_parallel_1",49],PARAMETER["standard_parallel_2",44],)"
         R"(PARAMETER["latitude_of_origin",46.5],PARAMETER["central_meridian",3],)"
         R"(PARAMETER["false_easting",700000],PARAMETER["false_northing",6600000],UNIT["metre",1]])",
         2154, 9802},
        {"UTM in feet",
         R"(PROJCS["x",GEOGCS["x",AUTHORITY["EPSG","4326"]],PROJECTION["Transverse_Mercator"],)"
         R"(PARAMETER["latitude_of_origin",0],PARAMETER["central_meridian",3],PARAMETER["scale_factor",0.9996],)"
         R"(PARAMETER["false_easting",500000],PARAMETER["false_northing",0],UNIT["foot",0.3048]])",
         0, 0},
    };
    for (const Row& row : rows)
    {
        const Vek::geo2::wkt::wkt_object root(row.wkt);
        EpsgCrsCodes codes;
        // The match looks among the systems on this geographic code, so it is read from the text
        // before the call.
        codes.geographicCrsCode = Vek::geo2::EpsgDatabase::GetAuthorityCode(root.find("GEOGCS"));
        db.MatchProjectedCrs(*root.find("PROJCS"), codes);
        EXPECT_EQ(codes.projectedCrsCode, row.projected) << row.label;
        EXPECT_EQ(codes.projectionMethodCode, row.method) << row.label;
    }
}
// Gives several systems one and the same conversion, so that their parameters all match and only
// name and deprecated mark can decide between them.
TEST(EpsgProjectionMatchChoice, UtmNamesThenShorterNamesThenTheFirst)
{
    struct Candidate
    {
        epsg_code code;
        const char* name;
        int deprecated;
    };
    struct Row
    {
        const char* label;
        std::vector<Candidate> candidates;
        epsg_code chosen;
    };
    // Candidates are met in the order of their codes, and a later one replaces the current choice
    // if its name contains UTM or is shorter. "Longer UTM grid name" therefore beats the shorter
    // "Plain grid", and "Short" beats an earlier name with UTM in it. "B grid longer" has neither
    // advantage over "A UTM", and two names of eight characters leave the first in place. A
    // deprecated system is not chosen even with the shorter name.
    const Row rows[] = {
        {"a later shorter name wins", {{30001, "Grid UTM long name", 0}, {30002, "Short", 0}}, 30002},
        {"a later UTM name wins", {{30001, "Plain grid", 0}, {30002, "Longer UTM grid name", 0}}, 30002},
        {"a later longer name loses", {{30001, "A UTM", 0}, {30002, "B grid longer", 0}}, 30001},
        {"the first of equal lengths", {{30001, "Grid one", 0}, {30002, "Grid two", 0}}, 30001},
        {"superseded systems are passed over", {{30001, "Short", 1}, {30002, "Longer name", 0}}, 30002},
    };
    const Vek::geo2::wkt::wkt_object text(
        R"(PROJCS["x",PROJECTION["Transverse_Mercator"],PARAMETER["central_meridian",3],)"
        R"(PARAMETER["false_easting",500000],UNIT["metre",1]])");
    for (const Row& row : rows)
    {
        // A new dataset for each row, so that systems inserted for an earlier row cannot compete,
        // nor their codes collide.
        const Vek::TestSupport::TempFolder folder;
        const std::string path = Vek::geo2::fixtures::MakeEdgeCaseDataset(folder);
        // The added column comes last in the table, so the inserts below must give its value last.
        // The conversion's values 3 and 500000 are those of the text above.
        std::string sql =
            "ALTER TABLE epsg_coordinatereferencesystem ADD COLUMN deprecated INTEGER DEFAULT 0;"
            "INSERT INTO epsg_coordoperation VALUES (40001,'Grid','conversion',NULL,NULL,9807,NULL,1262);"
            "INSERT INTO epsg_coordoperationparamvalue VALUES (40001,9807,8802,3,9102);"
            "INSERT INTO epsg_coordoperationparamvalue VALUES (40001,9807,8806,500000,9001);";
        for (const Candidate& candidate : row.candidates)
            sql += "INSERT INTO epsg_coordinatereferencesystem VALUES (" + std::to_string(candidate.code) +
                   ",'" + candidate.name + "',1262,'projected',4400,NULL,4326,40001,NULL,NULL," +
                   std::to_string(candidate.deprecated) + ");";
        Vek::geo2::fixtures::RunSqlScript(path, sql);
        EpsgDatabase db(path);
        EpsgCrsCodes codes;
        codes.geographicCrsCode = 4326;
        // The text has no GEOGCS, which is why the geographic code was set by hand.
        db.MatchProjectedCrs(*text.first_child(), codes);
        EXPECT_EQ(codes.projectedCrsCode, row.chosen) << row.label;
        EXPECT_EQ(codes.projectionMethodCode, 9807) << row.label;
    }
}
} // namespace
