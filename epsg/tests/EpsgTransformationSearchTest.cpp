/*
 * Tests the choice of a transformation between two coordinate systems: the single best one, the
 * list of both directions, and chains through a geocentric hub. The fixture builds the edge-case
 * dataset and adds rows with chosen accuracies and areas, from which the expected codes can be
 * worked out. Single searches answer 0 and leave the version text alone when nothing qualifies.
 * The last test runs on the dataset made from proj.db and checks properties of the winner instead
 * of fixed codes.
 */
#include "epsg/EpsgDatabase.h"
#include "epsg/tests/EpsgTestDatasets.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using Vek::geo2::epsg_code;
using Vek::geo2::EpsgDatabase;
using namespace Vek::geo2::fixtures;

// Candidates between 4277 and 4326 that differ in method, accuracy and area, a source on a non-Greenwich
// meridian (4807, rotated to 4275), and a geocentric pair chained through the hub 5332.
constexpr const char* kTransformations = R"sql(
ALTER TABLE epsg_coordoperation ADD COLUMN coord_tfm_version TEXT;
ALTER TABLE epsg_coordoperation ADD COLUMN remarks TEXT;
ALTER TABLE epsg_coordoperation ADD COLUMN deprecated INTEGER;
INSERT INTO epsg_coordinatereferencesystem VALUES (4277, 'OSGB36', 2374, 'geographic 2D', 6422, 6277, NULL, NULL, NULL, NULL);
INSERT INTO epsg_coordinatereferencesystem VALUES (5332, 'ITRF2014', 1262, 'geocentric', 6500, 1165, NULL, NULL, NULL, NULL);
INSERT INTO epsg_coordinatereferencesystem VALUES (7000, 'Local geocentric', 1262, 'geocentric', 6500, 1, NULL, NULL, NULL, NULL);
INSERT INTO epsg_coordinatereferencesystem VALUES (7001, 'Local 3D', 1262, 'geographic 3D', 6423, 1, 7000, NULL, NULL, NULL);
INSERT INTO epsg_coordoperation VALUES (6001, 'World', 'transformation', 4277, 4326, 9603, 1, 1262, 'W', NULL, 1);
INSERT INTO epsg_coordoperation VALUES (6002, 'CONUS', 'transformation', 4277, 4326, 9606, 5, 2374, 'C', NULL, 0);
INSERT INTO epsg_coordoperation VALUES (6003, 'Grid', 'transformation', 4277, 4326, 9615, 0.5, 1262, 'G', NULL, 0);
INSERT INTO epsg_coordoperation VALUES (6004, 'CONUS again', 'transformation', 4277, 4326, 9603, 5, 2374, 'C2', NULL, 0);
INSERT INTO epsg_coordoperation VALUES (6005, 'Texas', 'transformation', 4277, 4326, 9603, NULL, 1412, 'T', NULL, 0);
INSERT INTO epsg_coordoperation VALUES (6006, 'From Greenwich twin', 'transformation', 4275, 4326, 9603, 3, 1262, 'P', NULL, 0);
INSERT INTO epsg_coordoperation VALUES (6007, 'Back', 'transformation', 4326, 4277, 9606, 2, 2374, 'B', NULL, 0);
INSERT INTO epsg_coordoperation VALUES (6008, 'Back by grid', 'transformation', 4326, 4277, 9615, 1, 1262, 'BG', NULL, 0);
INSERT INTO epsg_coordoperation VALUES (6009, 'Useless', 'transformation', 4277, 4979, 9603, 2000000, 1262, 'U', NULL, 0);
INSERT INTO epsg_coordoperation VALUES (6010, 'Hub to WGS 84', 'transformation', 5332, 4978, 1033, 0.1, 1262, 'H', NULL, 0);
INSERT INTO epsg_coordoperation VALUES (6011, 'Local to hub', 'transformation', 7000, 5332, 1031, 1, 1262, 'L', NULL, 0);
INSERT INTO epsg_coordoperation VALUES (6012, 'Own area, poor', 'transformation', 7001, 4979, 9603, 1500, 2374, 'A1', NULL, 0);
INSERT INTO epsg_coordoperation VALUES (6013, 'World, 1000 better', 'transformation', 7001, 4979, 9603, 500, 1262, 'W1', NULL, 0);
INSERT INTO epsg_coordoperation VALUES (6014, 'Own area, less poor', 'transformation', 7001, 4326, 9603, 1400, 2374, 'A2', NULL, 0);
INSERT INTO epsg_coordoperation VALUES (6015, 'World, 900 better', 'transformation', 7001, 4326, 9603, 500, 1262, 'W2', NULL, 0);
INSERT INTO epsg_coordoperation VALUES (6016, 'First of equals', 'transformation', 7001, 4258, 9603, 7, 1262, 'E1', NULL, 0);
INSERT INTO epsg_coordoperation VALUES (6017, 'Second of equals', 'transformation', 7001, 4258, 9606, 7, 1262, 'E2', NULL, 0);
INSERT INTO epsg_coordoperation VALUES (6018, 'Mended twin', 'transformation', 4277, 4283, 9606, 1, 1262, 'D', NULL, 1);
INSERT INTO epsg_coordoperation VALUES (6019, 'Mended twin', 'transformation', 4277, 4283, 9607, 2, 1262, 'M', NULL, 0);
)sql";

class EpsgTransformationSearch : public ::testing::Test
{
protected:
    Vek::TestSupport::TempFolder folder;
    std::string path = [this]
    {
        std::string dataset = MakeEdgeCaseDataset(folder);
        RunSqlScript(dataset, kTransformations);
        return dataset;
    }();
    EpsgDatabase db{path};
};

TEST_F(EpsgTransformationSearch, BestCandidateByMethodSetAreaAndAccuracy)
{
    struct Row
    {
        const char* label;
        epsg_code source;
        epsg_code target;
        epsg_code area;
        // 0 leaves out methods that need grid files, 1 allows them and 2 asks for Helmert methods
        // only.
        int32_t methods;
        epsg_code expected;
        const char* version;
    };
    // A matching area is worth 999 of accuracy. For area 2374, 6012 counts as 1500 - 999 = 501 and
    // loses to 6013 with 500, while 6014 counts as 1400 - 999 = 401 and beats 6015 with 500.
    // Without an area the plain accuracy decides: 6001 with 1 beats 6002 and 6004 with 5.
    const Row rows[] = {
        {"no area: the most accurate without grid files", 4277, 4326, 0, 0, 6001, "W"},
        {"grid files allowed", 4277, 4326, 0, 1, 6003, "G"},
        {"Helmert only", 4277, 4326, 0, 2, 6001, "W"},
        {"a matching area beats a better accuracy; the earlier of equals wins", 4277, 4326, 2374, 0, 6002,
         "C"},
        {"an unstated accuracy still wins on its own area", 4277, 4326, 1412, 0, 6005, "T"},
        {"the area bonus loses to a candidate more than 999 more accurate", 7001, 4979, 2374, 0, 6013, "W1"},
        {"and wins against one less than 999 more accurate", 7001, 4326, 2374, 0, 6014, "A2"},
        {"without an area the first of equal accuracies wins", 7001, 4258, 0, 0, 6016, "E1"},
        {"a withdrawn transformation gives way to its mended copy of the same name", 4277, 4283, 0, 0, 6019,
         "M"},
        {"any source into the target", 0, 4277, 0, 0, 6007, "B"},
        {"the source to any target", 4277, 0, 0, 1, 6003, "G"},
        {"the rotated source's twin is a source too", 4807, 4326, 0, 0, 6006, "P"},
        {"with any target from either source", 4807, 0, 0, 0, 6006, "P"},
        {"only the loosest pass takes an area apart", 4326, 4277, 4005, 0, 6007, "B"},
        {"a score of a million or more is never chosen", 4277, 4979, 0, 0, 0, "kept"},
        {"no pair", 4326, 5714, 0, 0, 0, "kept"},
        {"no systems at all", 0, 0, 0, 0, 0, "kept"},
    };
    for (const Row& row : rows)
    {
        // Stays as it is when the search finds nothing, which the rows expecting 0 check.
        std::string version = "kept";
        // The deprecated mark alone excludes nothing: 6001 carries it and wins. 6018 carries it
        // too and loses in spite of its better accuracy, 1 against 2, because 6019 has the same
        // name without the mark.
        EXPECT_EQ(db.FindTransformation(row.source, row.target, row.area, row.methods, version), row.expected)
            << row.label;
        EXPECT_EQ(version, row.version) << row.label;
    }
}

TEST_F(EpsgTransformationSearch, OverlapIsComparedStrictly)
{
    std::string version = "kept";
    // 6007 is used in area 2374, which shares nothing with 4005. Its overlap of 0.0 is not above a
    // limit of 0.0, but it is above the -1.0 tried below, so only a negative limit admits such a
    // candidate. 6008 covers the world but needs a grid file.
    EXPECT_EQ(db.FindTransformationWithOverlap(4326, 4277, 4005, 0, version, 0.0), 0);
    EXPECT_EQ(version, "kept");
    EXPECT_EQ(db.FindTransformationWithOverlap(4326, 4277, 4005, 0, version, -1.0), 6007);
    // Even 6005, whose area is 1412 itself, overlaps by a fraction of 1.0 at most, which is not
    // above 1.0.
    EXPECT_EQ(db.FindTransformationWithOverlap(4277, 4326, 1412, 0, version, 1.0), 0);
}

TEST_F(EpsgTransformationSearch, EitherWayTriesTheReverseOnlyWhenForwardFails)
{
    std::string version;
    EXPECT_EQ(db.FindTransformationEitherWay(4277, 4326, 0, 0, version), 6001);
    // 6006 is stored from 4275 to 4326. It comes back without a minus sign, so the caller cannot
    // tell from the code that it must be applied in reverse.
    EXPECT_EQ(db.FindTransformationEitherWay(4326, 4275, 0, 0, version), 6006);
    EXPECT_EQ(version, "P");
    EXPECT_EQ(db.FindTransformationEitherWay(4326, 5714, 0, 0, version), 0);
}

TEST_F(EpsgTransformationSearch, ListsForwardThenReversibleBackwardCodes)
{
    // A minus sign marks a transformation stored from the second system to the first. 6008 is
    // missing here, and 6003 from the list below, because the grid file method 9615 is listed
    // forward only.
    EXPECT_EQ(db.ListTransformationsBetween(4277, 4326),
              (std::vector<epsg_code>{6001, 6002, 6003, 6004, 6005, -6007}));
    EXPECT_EQ(db.ListTransformationsBetween(4326, 4277),
              (std::vector<epsg_code>{6007, 6008, -6001, -6002, -6004, -6005}));
    EXPECT_TRUE(db.ListTransformationsBetween(4326, 5714).empty());
}

TEST_F(EpsgTransformationSearch, ChainsThroughTheGeocentricSystems)
{
    struct Row
    {
        epsg_code a;
        epsg_code b;
        std::vector<epsg_code> chain;
        // Pairs of systems in the form GetTransformationSetWkt takes to write null translations.
        EpsgDatabase::CodePairs pairs;
    };
    // The chains meet in the hub 5332. From 7001, whose row refers to the geocentric 7000, 6011
    // leads to the hub and 6010 on to 4978. From 4326 to 7000 both are needed against their stored
    // direction, yet they are listed without a sign. The last two rows have no chain.
    const Row rows[] = {
        {5332, 4978, {6010, 7666}, {{7664, 4326}}},
        {7001, 4979, {6011, 6010, 7666}, {{7664, 4326}}},
        {4326, 7000, {6010, 6011, 7666}, {{4326, 4978}, {7664, 4326}}},
        {4326, 32631, {}, {}},
        {7000, 5714, {}, {}},
    };
    for (const Row& row : rows)
    {
        // The made-up pair must be gone after every call, also when no chain is found.
        EpsgDatabase::CodePairs pairs{{1, 2}};
        EXPECT_EQ(db.FindTransformationChain(row.a, row.b, 0, pairs), row.chain) << row.a << " " << row.b;
        EXPECT_EQ(pairs, row.pairs) << row.a << " " << row.b;
    }
}

TEST_F(EpsgTransformationSearch, AreaCentres)
{
    struct Row
    {
        epsg_code area;
        bool known;
        double longitude;
        double latitude;
    };
    // Fiji's area runs from 170 east across the 180th meridian to 170 west: its middle is on the meridian.
    const Row rows[] = {{1262, true, 0.0, 0.0},
                        {3398, true, 180.0, -15.0},
                        {2374, true, -95.5, 37.0},
                        {9999, false, 7.0, 7.0}};
    for (const Row& row : rows)
    {
        // An unknown area leaves both values untouched, so 9999 must still show 7.0.
        double longitude = 7.0;
        double latitude = 7.0;
        // The plain mean of 170 and -170 is 0, on the wrong side of the world; with -170 counted
        // as 190 it is (170 + 190) / 2 = 180.
        EXPECT_EQ(db.GetAreaCentre(row.area, longitude, latitude), row.known) << row.area;
        EXPECT_DOUBLE_EQ(longitude, row.longitude) << row.area;
        EXPECT_DOUBLE_EQ(latitude, row.latitude) << row.area;
    }
}

// The codes column 0 of the query gives over the dataset.
std::vector<epsg_code> SearchQueryCodes(EpsgDatabase& db, const std::string& sql)
{
    std::vector<epsg_code> codes;
    // QueryCodes empties the list when it fails, and an empty list is what some callers expect, so
    // the failure has to be reported here.
    EXPECT_TRUE(db.QueryCodes(sql, codes)) << sql;
    return codes;
}

// The dataset's transformations from OSGB36 to WGS 84 by one of the methods, with the condition added.
std::vector<epsg_code> OsgbToWgs84Codes(EpsgDatabase& db, const EpsgDatabase::CodeSet& methods,
                                        const std::string& condition)
{
    // Methods 9603 and 9606 become "9603,9606" inside IN (...). The condition is appended as it
    // stands, so unless it is empty it must start with a blank and AND.
    std::string list;
    for (const epsg_code method : methods)
        list += (list.empty() ? "" : ",") + std::to_string(method);
    return SearchQueryCodes(
        db, "SELECT coord_op_code FROM epsg_coordoperation WHERE coord_op_type='transformation' AND "
            "source_crs_code=4277 AND target_crs_code=4326 AND coord_op_method_code IN (" +
                list + ")" + condition);
}

std::string AccuracyQuery(epsg_code code)
{
    // Bracketed so that it can stand as one value in a comparison; a NULL accuracy makes that
    // comparison match no row.
    return "(SELECT coord_op_accuracy FROM epsg_coordoperation WHERE coord_op_code=" + std::to_string(code) +
           ")";
}

TEST(EpsgTransformationSearchProj, OsgbToWgs84)
{
    // Which transformation wins changes with proj.db's release; what wins must be one of the pair's by a
    // method of the set asked for, with no more accurate one beside it.
    EpsgDatabase db(ProjDataset());
    std::string version;
    const epsg_code helmert = db.FindTransformation(4277, 4326, 0, 0, version);
    EXPECT_FALSE(version.empty());
    const auto withoutGrids = OsgbToWgs84Codes(db, EpsgDatabase::s_transformationMethodCodes, "");
    EXPECT_NE(std::find(withoutGrids.begin(), withoutGrids.end(), helmert), withoutGrids.end()) << helmert;
    // Accuracies of 0 or NULL are left out, since a 0 would pass for the best of all. Comparing
    // with an empty list prints the better codes on failure.
    EXPECT_EQ(OsgbToWgs84Codes(db, EpsgDatabase::s_transformationMethodCodes,
                               " AND coord_op_accuracy>0 AND coord_op_accuracy<" + AccuracyQuery(helmert)),
              std::vector<epsg_code>())
        << helmert;

    const epsg_code anyMethod = db.FindTransformation(4277, 4326, 0, 1, version);
    const auto withGrids = OsgbToWgs84Codes(db, EpsgDatabase::s_transformationAndGridMethodCodes, "");
    EXPECT_NE(std::find(withGrids.begin(), withGrids.end(), anyMethod), withGrids.end()) << anyMethod;
    EXPECT_EQ(OsgbToWgs84Codes(db, EpsgDatabase::s_transformationAndGridMethodCodes,
                               " AND coord_op_accuracy>0 AND coord_op_accuracy<" + AccuracyQuery(anyMethod)),
              std::vector<epsg_code>())
        << anyMethod;

    // In England the transformation found is one used over most of England.
    const epsg_code england = db.FindTransformation(4277, 4326, 2395, 0, version);
    EXPECT_NE(std::find(withoutGrids.begin(), withoutGrids.end(), england), withoutGrids.end()) << england;
    const auto area =
        SearchQueryCodes(db, "SELECT area_of_use_code FROM epsg_coordoperation WHERE coord_op_code=" +
                                 std::to_string(england));
    // Asserted, because area[0] is read next.
    ASSERT_EQ(area.size(), 1u);
    EXPECT_GT(db.AreaOverlapFraction(2395, area[0]), 0.75) << england;

    // The search from 4326 comes first; the expected code belongs to a transformation stored from
    // 4277, so it can only come from the reverse search.
    EXPECT_EQ(db.FindTransformationEitherWay(4326, 4277, 0, 0, version), helmert);
}
} // namespace
