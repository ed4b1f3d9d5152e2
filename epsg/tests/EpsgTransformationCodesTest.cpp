/*
 * Checks how transformation codes are sorted into horizontal and vertical lists, and that
 * QueryCodes runs nothing but a query. The fixture adds a height system without an area and two
 * transformations to the edge-case dataset before the database object is made. Lists passed in
 * start with made-up codes where a test has to tell whether a call replaced them or left them
 * alone.
 */
#include "epsg/EpsgDatabase.h"
#include "epsg/tests/EpsgTestDatasets.h"
#include <gtest/gtest.h>

namespace
{
using Vek::geo2::epsg_code;
using Vek::geo2::EpsgDatabase;
using namespace Vek::geo2::fixtures;
using Codes = std::vector<epsg_code>;

class EpsgTransformationCodes : public ::testing::Test
{
protected:
    Vek::TestSupport::TempFolder folder;
    std::string path = [this]
    {
        std::string dataset = MakeEdgeCaseDataset(folder);
        RunSqlScript(dataset,
                     "INSERT INTO epsg_coordinatereferencesystem VALUES (5800, 'No area height', NULL, "
                     "'vertical', 6499, 5100, NULL, NULL, NULL, NULL);"
                     "INSERT INTO epsg_coordoperation VALUES (6020, 'To a height without area', "
                     "'transformation', 4326, 5800, 9616, 1, 1262);"
                     "INSERT INTO epsg_coordoperation VALUES (6021, 'WGS 84 to MSL height', "
                     "'transformation', 4979, 5714, 9665, 1, 1262);");
        return dataset;
    }();
    EpsgDatabase db{path};
};

TEST_F(EpsgTransformationCodes, VerticalWhenEitherSystemIsVerticalWithAnArea)
{
    Codes horizontal{1};
    Codes vertical{2};
    ASSERT_TRUE(db.ListTransformationCodes(horizontal, vertical));
    // 6020 leads to height system 5800, whose area is NULL, and therefore counts as horizontal;
    // 6021 leads to 5714 and counts as vertical.
    EXPECT_EQ(horizontal, (Codes{1763, 6020}));
    EXPECT_EQ(vertical, (Codes{5000, 5001, 5002, 5003, 6021}));
}

TEST_F(EpsgTransformationCodes, WithoutTransformationsOrDataset)
{
    RunSqlScript(path, "DELETE FROM epsg_coordoperation WHERE coord_op_type='transformation';");
    Codes horizontal{1};
    Codes vertical{2};
    EXPECT_TRUE(db.ListTransformationCodes(horizontal, vertical));
    EXPECT_TRUE(horizontal.empty() && vertical.empty());
    EpsgDatabase none("");
    horizontal = {1};
    EXPECT_FALSE(none.ListTransformationCodes(horizontal, vertical));
    // Without a dataset the list keeps its old content, unlike above, where finding nothing is a
    // success that empties both lists.
    EXPECT_EQ(horizontal, Codes{1});
    EXPECT_FALSE(none.QueryCodes("SELECT 1;", horizontal));
}

TEST_F(EpsgTransformationCodes, QueriesOnly)
{
    struct Row
    {
        const char* sql;
        bool ok;
        Codes codes;
    };
    const Row rows[] = {
        {"SELECT coord_op_code FROM epsg_coordoperation WHERE coord_op_method_code=9616 ORDER BY 1;",
         true,
         {5000, 5001, 5002, 5003, 6020}},
        {"SELECT 7; DELETE FROM epsg_area;", true, {7}},
        {"DELETE FROM epsg_area;", false, {}},
        {"SELEC 1;", false, {}},
    };
    for (const Row& row : rows)
    {
        Codes codes{99};
        EXPECT_EQ(db.QueryCodes(row.sql, codes), row.ok) << row.sql;
        // A failed query empties the list: 99 is gone even where no codes are expected.
        EXPECT_EQ(codes, row.codes) << row.sql;
        EXPECT_EQ(db.LastError().empty(), row.ok) << row.sql;
    }
    Codes areas;
    // Area 1262 is still there, so the DELETE after SELECT 7 was not run and the one on its own
    // was refused.
    EXPECT_TRUE(db.QueryCodes("SELECT area_code FROM epsg_area WHERE area_code=1262;", areas));
    EXPECT_EQ(areas, Codes{1262});
}
} // namespace
