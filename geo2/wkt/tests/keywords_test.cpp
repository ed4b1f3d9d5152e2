// The keyword table's composed constants and the keyword-class tests.
#include "geo2/wkt/wkt_keyword_tests.h"
#include "geo2/wkt/wkt_keywords.h"

#include <gtest/gtest.h>

using namespace Vek::geo2::wkt;

TEST(WktKeywords, ComposedConstantsReadJoined)
{
    EXPECT_EQ(method_molodensky_badekas_coordinate_frame, "molodensky_badekas_coordinate_frame");
    EXPECT_EQ(method_abridged_molodensky, "abridged_molodensky");
    EXPECT_EQ(param_easting_and_northing_difference_file, "easting_and_northing_difference_file");
    EXPECT_EQ(param_latitude_and_longitude_difference_file, "latitude_and_longitude_difference_file");
    EXPECT_EQ(param_transformation_accuracy, "transformation_accuracy");
    EXPECT_EQ(wkt_line_feed, "\n");
    EXPECT_EQ(wkt_indent, "    ");
}

TEST(WktKeywords, ClassesNodesByKeyword)
{
    // Four top-level nodes: a compound system, a local one, a transform with its models nested in
    // CONCAT_MT, and a transform with its models directly below it.
    const wkt_object tree("COMPD_CS[\"c\",PROJCS[\"p\"],VERT_CS[\"v\"]],LOCAL_CS[\"l\"],"
                          "TRANSFORM[\"t\",CONCAT_MT[PARAM_MT[\"ntv2\"],PARAM_MT[\"Geoid_Height_Model\"]]],"
                          "TRANSFORM[\"u\",PARAM_MT[\"NTV2\"],PARAM_MT[\"time_dependent_position_vector\"]]");
    const wkt_object& compound = *tree.child_at(0);
    EXPECT_TRUE(is_crs_object(compound));
    EXPECT_TRUE(is_crs_object(*compound.child("PROJCS")));
    // A vertical system is no CRS object by itself; only the vertical test and the combined one
    // accept it.
    EXPECT_FALSE(is_crs_object(*compound.child("VERT_CS")));
    EXPECT_TRUE(is_vertical_cs_object(*compound.child("VERT_CS")));
    EXPECT_TRUE(is_crs_or_vertical_object(*compound.child("VERT_CS")));
    // The tree's root has no keyword, and the systems it groups do not make it one: these tests
    // look at the node alone.
    EXPECT_FALSE(is_crs_object(tree));
    EXPECT_FALSE(is_any_crs_object(tree));
    EXPECT_FALSE(is_crs_or_vertical_object(*tree.child_at(1)));
    // LOCAL_CS passes only the widest test, not the combined one above.
    EXPECT_TRUE(is_any_crs_object(*tree.child_at(1)));
    EXPECT_TRUE(is_transform_object(*tree.child_at(2)));

    const wkt_object& deep = *tree.child_at(2);
    const wkt_object& capitals = *tree.child_at(3);
    // The models sit below CONCAT_MT, so the search has to go deeper than the transform's direct
    // children.
    EXPECT_TRUE(has_grid_shift_model(deep));
    EXPECT_TRUE(has_height_model(deep));
    EXPECT_FALSE(has_time_dependent_helmert(deep));
    // The node test takes "ntv2" but not "NTV2", whereas the text test below ignores case and
    // finds it in the same transform.
    EXPECT_FALSE(has_grid_shift_model(capitals));
    EXPECT_TRUE(has_time_dependent_helmert(capitals));
    EXPECT_TRUE(mentions_grid_shift_model(capitals.to_string(false)));
    EXPECT_TRUE(mentions_height_model("x geoid_height_MODEL y"));
    EXPECT_FALSE(mentions_time_dependent_helmert(deep.to_string(false)));
}
