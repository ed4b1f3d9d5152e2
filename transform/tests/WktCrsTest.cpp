// WKT coordinate-system definitions: the empty system, names, cleaning of the tree, units, the datum
// transformation node and failures of the reader.
#include "transform/WktCrs.h"
#include "transform/tests/TransformFixtures.h"

#include <gtest/gtest.h>

namespace
{
using transform_fixtures::ed50_towgs84;
using transform_fixtures::wgs84_geographic;
using transform_fixtures::wgs84_utm;

TEST(WktCrs, AnEmptyTextIsTheEmptyProjectedSystemInMetres)
{
    // The empty system needs no dataset: it counts as valid and identified even though the first
    // argument is null.
    WktCrs crs(nullptr, "");
    EXPECT_EQ(crs.Code(), WktCrs::kEmptySystemCode);
    EXPECT_TRUE(crs.IsValid());
    EXPECT_TRUE(crs.IsProjected());
    EXPECT_TRUE(crs.IsIdentified());
    EXPECT_EQ(crs.HorizontalFactor(), 1.0);
    EXPECT_EQ(crs.Name(), "");
}

TEST(WktCrs, ReadsASystemIntoItsManager)
{
    WktCrs crs(nullptr, wgs84_utm(31));
    ASSERT_TRUE(crs.IsValid()) << crs.Error();
    // Without a dataset the system can be read but not identified, so its code stays 0 while it is
    // valid all the same.
    EXPECT_EQ(crs.Code(), 0);
    EXPECT_TRUE(crs.IsProjected());
    EXPECT_FALSE(crs.IsCompound());
    EXPECT_EQ(crs.Name(), "WGS 84 / UTM zone 31N");
    ASSERT_NE(crs.Manager(), nullptr);
    EXPECT_NE(crs.Manager()->projection.map(), nullptr);
    EXPECT_EQ(crs.HorizontalUnit().name, "meter");
    EXPECT_DOUBLE_EQ(crs.HorizontalFactor(), 1.0);

    WktCrs geographic(nullptr, wgs84_geographic);
    EXPECT_TRUE(geographic.IsPlainGeographic());
    // The factor of a geographic system is the size of its angular unit in radians, here pi / 180
    // for the degree.
    EXPECT_NEAR(geographic.HorizontalFactor(), 0.0174532925199433, 1e-16);
}

TEST(WktCrs, UnreadableTextsLeaveAnInvalidDefinition)
{
    // The bracket is never closed, so parsing already fails and the general message is given.
    WktCrs broken(nullptr, "GEOGCS[\"X\",");
    EXPECT_FALSE(broken.IsValid());
    EXPECT_EQ(broken.Error(), "The WKT string is not valid.");

    // This text is well formed but its spheroid lacks the inverse flattening. It fails one stage
    // later, in the reader, and the error therefore starts with another prefix.
    WktCrs rejected(nullptr, R"(GEOGCS["X",DATUM["D",SPHEROID["S",6378137]]])");
    EXPECT_FALSE(rejected.IsValid());
    EXPECT_EQ(rejected.Code(), 0);
    EXPECT_EQ(rejected.Manager(), nullptr);
    EXPECT_TRUE(rejected.Error().starts_with("Initialization Error: ")) << rejected.Error();
}

TEST(WktCrs, AnUnnamedGeographicSystemIsNamed)
{
    std::string text = wgs84_geographic;
    // The 8 characters are "WGS 84" with its quotes. The first occurrence is the name of the
    // system itself.
    text.replace(text.find("\"WGS 84\""), 8, "\"\"");
    WktCrs crs(nullptr, text);
    EXPECT_EQ(crs.Name(), "Unknown Geographic");
}

TEST(WktCrs, TransformsThatLeadNowhereAreDropped)
{
    const std::string other = R"(GEOGCS["Other",DATUM["D",SPHEROID["S",6378388,297]],PRIMEM["Greenwich",0],)"
                              R"(UNIT["degree",0.0174532925199433]])";
    const std::string step = R"(PARAM_MT["position_vector",PARAMETER["dx",1]])";
    const struct
    {
        std::string transform;
        bool kept;
        const char* label;
    } rows[] = {
        {R"(TRANSFORM["same",)" + wgs84_geographic + "," + wgs84_geographic + "," + step + "]", false,
         "source and target named alike"},
        {R"(TRANSFORM["one",)" + wgs84_geographic + "," + step + "]", false, "a source without a target"},
        {R"(TRANSFORM["away",)" + other + "," + wgs84_geographic + "," + step + "]", true, "a real way"},
        {R"(TRANSFORM["bare",)" + step + "]", true, "no system at all"},
    };
    for (const auto& row : rows)
    {
        // The TRANSFORM follows the system as a second top-level object, so the tree has two
        // children if it is kept and one if it is dropped.
        WktCrs crs(nullptr, other + "," + row.transform);
        EXPECT_EQ(crs.HasTransformation(), row.kept) << row.label;
        EXPECT_EQ(crs.Tree()->child_count(), row.kept ? 2u : 1u) << row.label;
    }
}

TEST(WktCrs, OwnNamedSystemsLoseTheirTowgs84)
{
    std::string own = ed50_towgs84;
    // The quotes are part of the search, so the 6 characters match only the complete name. The
    // shift itself is left in the text, and the WG_ prefix alone must cause its removal.
    own.replace(own.find("\"ED50\""), 6, "\"WG_ED50\"");
    EXPECT_EQ(WktCrs(nullptr, own).Find("TOWGS84"), nullptr);
    // The same text without the prefix keeps its node, which shows that the loss above comes from
    // the name.
    EXPECT_NE(WktCrs(nullptr, ed50_towgs84).Find("TOWGS84"), nullptr);
}

TEST(WktCrs, TheDatumTransformationIsTheLastTransformElseTowgs84)
{
    WktCrs crs(nullptr, ed50_towgs84);
    bool unique = false;
    const auto* node = crs.DatumTransformationNode(unique);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->keyword, "TOWGS84");
    // A single candidate was found, so the choice was unambiguous.
    EXPECT_TRUE(unique);

    const std::string step = R"(PARAM_MT["position_vector",PARAMETER["dx",1]])";
    // Setting transformations replaces the TOWGS84 node, so the system does not end up with two
    // competing ways to WGS 84.
    crs.SetTransformationText(R"(TRANSFORM["first",)" + step + R"(],TRANSFORM["second",)" + step + "]");
    EXPECT_TRUE(crs.HasTransformation());
    EXPECT_EQ(crs.Find("TOWGS84"), nullptr);
    node = crs.DatumTransformationNode(unique);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->name(), "second");
    // With two TRANSFORM objects the last one is returned, and the flag tells the caller that
    // there was more than one.
    EXPECT_FALSE(unique);
    EXPECT_EQ(crs.TransformationText(),
              "TRANSFORM[\"first\"," + step + "],TRANSFORM[\"second\"," + step + "]");

    // An empty text removes both TRANSFORM objects and leaves only the system. The TOWGS84 node
    // dropped earlier does not come back.
    EXPECT_TRUE(crs.SetTransformationText(""));
    EXPECT_FALSE(crs.HasTransformation());
    EXPECT_EQ(crs.Tree()->child_count(), 1u);
}

TEST(WktCrs, ComparisonsIgnoreNamesAndLookAtTheirPart)
{
    std::string renamed = wgs84_utm(31);
    // Only the 6 characters of "WGS 84" at the start of the system's name are replaced, giving
    // "Renamed / UTM zone 31N". All numbers stay the same.
    renamed.replace(renamed.find("WGS 84 / UTM"), 6, "Renamed");
    WktCrs a(nullptr, wgs84_utm(31));
    WktCrs b(nullptr, renamed);
    WktCrs c(nullptr, wgs84_utm(32));
    WktCrs geographic(nullptr, wgs84_geographic);
    EXPECT_TRUE(a.Equals(&b));
    EXPECT_FALSE(a.Equals(&c));
    EXPECT_FALSE(a.Equals(nullptr));
    EXPECT_TRUE(a.EqualsHorizontal(&b));
    EXPECT_FALSE(a.EqualsHorizontal(&c));
    // Neither has a vertical system: equal; the projected one against the geographic one: different.
    EXPECT_TRUE(a.EqualsVertical(&c));
    EXPECT_FALSE(a.EqualsHorizontal(&geographic));
}

TEST(WktCrs, PolarAndSouthernProjections)
{
    std::string south = wgs84_utm(31);
    // The 22 characters cover the quoted parameter name, the comma and the value 0. The projection
    // method stays as it was, so the latitude of origin of -90 alone changes the answer.
    south.replace(south.find("\"latitude_of_origin\",0"), 22, "\"latitude_of_origin\",-90");
    EXPECT_TRUE(WktCrs(nullptr, south).IsSouthPolar());
    EXPECT_FALSE(WktCrs(nullptr, wgs84_utm(31)).IsSouthPolar());
    EXPECT_FALSE(WktCrs(nullptr, wgs84_geographic).IsSouthPolar());
    // Being polar stereographic is a separate question, and a UTM system is not.
    EXPECT_FALSE(WktCrs(nullptr, wgs84_utm(31)).IsPolarStereographic());
}

TEST(WktCrs, CopiesAreDeep)
{
    auto original = MakeWktCrs(nullptr, wgs84_utm(31));
    WktCrs copy(*original);
    // The original goes first: a copy that shared its tree or manager would read freed memory in
    // the checks below.
    original.reset();
    ASSERT_NE(copy.Manager(), nullptr);
    EXPECT_EQ(copy.Name(), "WGS 84 / UTM zone 31N");
    EXPECT_TRUE(copy.IsValid());
}
} // namespace
