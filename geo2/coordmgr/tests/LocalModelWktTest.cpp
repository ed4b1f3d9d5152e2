// The local geoid and height level model templates: their text, the file name carried as a value whatever
// its characters, and the whole definition around them.
#include "geo2/coordmgr/catalogues/local_model_wkt.h"

#include "geo2/wkt/wkt_object.h"

#include <gtest/gtest.h>

namespace
{
using namespace Vek::geo2::wkt;

// The unit element occurs three times in the expected text: inside file_unit, inside
// transformation_accuracy and as the last child of the template. It is spliced in from here so
// that the three places cannot drift apart.
const std::string meter = R"(UNIT["meter",1,AUTHORITY["EPSG","9001"]])";

// Code 900 is compared as a whole string, so the order of the parameters counts as well. For 1900
// only the start and the vek_id are checked.
TEST(LocalModelWkt, TheTemplatesCarryTheFileName)
{
    EXPECT_EQ(local_model_wkt(900, "lake.pro"),
              R"(PARAM_MT["Geoid_Height_Model",PARAMETER["geoid_model_name","Geoid Height"],)"
              R"(PARAMETER["geoid_model_file","lake.pro"],PARAMETER["file_format","VGF"],)"
              R"(PARAMETER["file_type","binary"],PARAMETER["file_unit",)" +
                  meter +
                  R"(],PARAMETER["interpolation_method","tin"],PARAMETER["transformation_accuracy",0.05,)" +
                  meter + R"(],PARAMETER["vek_id","900"],)" + meter + "]");
    // rfind with start position 0 can match only at the very beginning, so the result 0 below
    // means that the text starts with this prefix.
    const std::string level = local_model_wkt(1900, "river.vgfvom");
    EXPECT_EQ(
        level.rfind(R"(PARAM_MT["Height_Correction_Model",PARAMETER["geoid_model_name","Height Level"],)", 0),
        0u);
    EXPECT_NE(level.find(R"(PARAMETER["vek_id","1900"])"), std::string::npos);
    // 901 and 1901 have no template, and both functions then answer an empty string instead of
    // throwing.
    EXPECT_EQ(local_model_wkt(901, "lake.pro"), "");
    EXPECT_EQ(local_model_definition(1901, "lake.pro", [](int32_t) { return std::string(); }), "");
}

TEST(LocalModelWkt, AFileNameCannotChangeTheStructureOfTheText)
{
    // Written raw, these names would end the quoted value early. The first would close its
    // PARAMETER and open a second vek_id with the value 1.
    for (const std::string name : {R"(a"],PARAMETER["vek_id","1)", "x]]],AUTHORITY[\"EPSG\",\"1\"]]", "\"\""})
    {
        const wkt_object tree(local_model_wkt(900, name));
        const wkt_object* method = tree.find("PARAM_MT");
        ASSERT_NE(method, nullptr) << name;
        // A name that broke out of its quotes would add or close elements, so the child count
        // shows it even if the look-ups below still succeed.
        EXPECT_EQ(method->child_count(), 9u) << "eight parameters and the unit: " << name;
        EXPECT_EQ(method->child_with_value("PARAMETER", "geoid_model_file")->value(1), name);
        // Value 0 of a PARAMETER is its name and value 1 its content, so this still has to be the
        // 900 passed in and not the 1 from the first name.
        EXPECT_EQ(method->child_with_value("PARAMETER", "vek_id")->value(1), "900") << name;
    }
}

TEST(LocalModelWkt, TheDefinitionNamesTheBareFileBetweenTheTwoSystems)
{
    // The stub answers every code other than 4326 with the height system, so the test does not pin
    // down which code is asked for on the height side.
    const auto systems = [](int32_t code)
    {
        return code == 4326 ? std::string(R"(GEOGCS["WGS 84",AUTHORITY["EPSG","4326"]])")
                            : std::string(R"(VERT_CS["MSL height",AUTHORITY["EPSG","5714"]])");
    };
    // The folders have to go and the quote has to stay: "/old/place/lake\".pro" becomes the bare
    // name in both the TRANSFORM name and the file parameter.
    const wkt_object geoid(local_model_definition(900, "/old/place/lake\".pro", systems));
    const wkt_object* transform = geoid.find("TRANSFORM");
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(transform->name(), "Local Geoid Height Model - lake\".pro");
    const std::vector<std::string> keywords{"PARAM_MT", "GEOGCS", "VERT_CS", "AUTHORITY"};
    // An ASSERT, because the loop below dereferences child_at(i) for each expected keyword.
    ASSERT_EQ(transform->child_count(), keywords.size());
    for (size_t i = 0; i < keywords.size(); ++i)
        EXPECT_EQ(transform->child_at(i)->keyword, keywords[i]);
    EXPECT_EQ(transform->child_with_value("AUTHORITY", "EPSG")->value(1), "900");
    EXPECT_EQ(transform->find("PARAMETER")->value(0), "geoid_model_name");
    EXPECT_EQ(transform->child_with_value("PARAM_MT", "Geoid_Height_Model")
                  ->child_with_value("PARAMETER", "geoid_model_file")
                  ->value(1),
              "lake\".pro");

    const wkt_object level(local_model_definition(1900, "river.vgfvom", systems));
    const wkt_object* level_transform = level.find("TRANSFORM");
    ASSERT_NE(level_transform, nullptr);
    EXPECT_EQ(level_transform->name(), "Local Height Level Model - river.vgfvom");
    // One child more than the geoid definition's four. Children 2 and 3 are the two height
    // systems, with the local one first.
    ASSERT_EQ(level_transform->child_count(), 5u);
    EXPECT_EQ(level_transform->child_at(2)->name(), "Local Height Level");
    EXPECT_EQ(level_transform->child_at(3)->name(), "MSL height");
}
} // namespace
