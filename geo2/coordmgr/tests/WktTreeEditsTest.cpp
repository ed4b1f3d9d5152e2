// Edits of WKT trees and texts: authority and metadata removal, comparison without metadata, the epoch
// update of time-dependent transformations, projection names and retargeted shift models.
#include "geo2/coordmgr/wkt_reader/wkt_reader.h"
#include "geo2/coordmgr/wkt_services/wkt_tree_edits.h"
#include "geo2/operations/transformations/transformation_matrix_epoch.h"
#include "geo2/wkt/wkt_keywords.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace Vek::geo2;
using namespace Vek::geo2::wkt;

// Runs the WKT edits on small texts and checks both the returned flag and the resulting text,
// because a refused edit has to leave its input alone in most cases. Some edits change a parsed
// tree in place, others take and rewrite a string. The constants below are joined with commas into
// larger texts, and compact() brings an expected text into the form the tree writes. The epoch
// tests go one step further and feed the edited text to wkt_reader, so the result is checked as a
// usable set-up and not only as a string.
const std::string edited_ed50 =
    R"(GEOGCS["ED50",DATUM["European_Datum_1950",SPHEROID["International 1924",6378388,297]],)"
    R"(AUTHORITY["EPSG","4230"]])";
const std::string edited_wgs84 =
    R"(GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]],)"
    R"(AUTHORITY["EPSG","4326"]])";
// Carries no AUTHORITY, unlike the two systems above. That makes it the system without an EPSG
// code that the retargeting test needs.
const std::string etrf = R"(GEOGCS["ETRF2000",DATUM["ETRF2000",SPHEROID["GRS 1980",6378137,298.257222101]]])";
// A fragment, not a complete element: the caller supplies the surrounding PARAM_MT. Only the
// translations have rates. The reference epoch is 2010, so an update to 2020 applies ten years of
// each rate.
const std::string dated_values =
    R"(PARAMETER["dx",446.448],PARAMETER["dy",-125.157],PARAMETER["dz",542.06],)"
    R"(PARAMETER["ex",0.15],PARAMETER["ey",0.247],PARAMETER["ez",0.842],PARAMETER["ppm",-20.489],)"
    R"(PARAMETER["rate_dx",0.01],PARAMETER["rate_dy",0.02],PARAMETER["rate_dz",-0.03],PARAMETER["t_0",2010])";

// Parses and writes the text again, so that an expected value passes through the same formatting
// as the edited one and layout differences do not count.
std::string compact(const std::string& text)
{
    return wkt_object(text).to_string(false);
}

TEST(WktTreeEdits, AuthorityAndKeywordRemoval)
{
    struct row
    {
        // Edits that need a keyword as well as the tree are wrapped in lambdas below to fit this
        // signature.
        std::function<bool(wkt_object&)> edit;
        std::string text;
        bool result;
        std::string expected;
        const char* label;
    };
    // Three authorities in different places: an own one and an EPSG one directly on the GEOGCS,
    // and an EPSG one nested in the DATUM. This shows how deep each edit reaches.
    const std::string own = R"(GEOGCS["a",AUTHORITY["VEK","7"],DATUM["d",AUTHORITY["EPSG","6230"]],)"
                            R"(AUTHORITY["EPSG","4230"]])";
    // The result flag does not mean the same for every edit. remove_authorities returns true for a
    // non-empty tree even when nothing was removed, while remove_own_authority returns false when
    // the only match is nested. An empty tree gives false for both. For leaves, DATUM["d"] goes
    // but DATUM["e",1] stays because of its second value.
    const std::vector<row> rows{
        {remove_own_authority, own, true,
         R"(GEOGCS["a",DATUM["d",AUTHORITY["EPSG","6230"]],AUTHORITY["EPSG","4230"]])", "own authority"},
        {remove_epsg_authority, own, true,
         R"(GEOGCS["a",AUTHORITY["VEK","7"],DATUM["d",AUTHORITY["EPSG","6230"]]])",
         "only the first node's own EPSG authority"},
        {remove_own_authority, R"(GEOGCS["a",DATUM["d",AUTHORITY["VEK","7"]]])", false,
         R"(GEOGCS["a",DATUM["d",AUTHORITY["VEK","7"]]])", "a nested own authority stays"},
        {remove_authorities, own, true, R"(GEOGCS["a",DATUM["d"]])", "every authority"},
        {remove_authorities, R"(GEOGCS["a"])", true, R"(GEOGCS["a"])", "true even with nothing to remove"},
        {[](wkt_object& tree) { return remove_keyword_nodes(tree, kw_datum); }, own, true,
         R"(GEOGCS["a",AUTHORITY["VEK","7"],AUTHORITY["EPSG","4230"]])", "keyword nodes"},
        {[](wkt_object& tree) { return remove_keyword_leaves(tree, kw_datum); },
         R"(GEOGCS["a",DATUM["d"],VERT_CS["v",DATUM["e",1]]])", true,
         R"(GEOGCS["a",VERT_CS["v",DATUM["e",1]]])", "only leaves with one quoted value"},
        {remove_authorities, "", false, "", "empty tree"},
        {remove_own_authority, "", false, "", "empty tree, own authority"},
    };
    for (const row& r : rows)
    {
        // Parsed anew for each row, since the edit changes the tree in place.
        wkt_object tree(r.text);
        EXPECT_EQ(r.edit(tree), r.result) << r.label;
        EXPECT_EQ(tree.to_string(false), r.expected) << r.label;
    }
}

TEST(WktTreeEdits, TrailingMetadata)
{
    const std::string metadata = R"(METADATA["m",PARAMETER["t",2015.5]])";
    // The comma makes the parsed text a container with two children, the GEOGCS and the METADATA.
    // These edits look at the last child of that container.
    wkt_object tree(edited_wgs84 + "," + metadata);
    wkt_object taken;
    ASSERT_TRUE(take_metadata(tree, taken));
    EXPECT_EQ(taken.to_string(false), metadata);
    EXPECT_EQ(tree.to_string(false), compact(edited_wgs84));
    // A second removal finds the GEOGCS as the last child and reports false, which shows that the
    // metadata was really taken out and not merely copied.
    EXPECT_FALSE(remove_metadata(tree));

    wkt_object inner(metadata + "," + edited_wgs84);
    EXPECT_FALSE(remove_metadata(inner)) << "metadata that is not last stays";
    EXPECT_EQ(inner.child_count(), 2u);

    const wkt_object replacement(R"(METADATA["n"])");
    wkt_object replaced(edited_wgs84 + "," + metadata);
    EXPECT_TRUE(replace_metadata(replaced, replacement));
    EXPECT_EQ(replaced.to_string(false), compact(edited_wgs84 + R"(,METADATA["n"])"));

    // False does not mean unchanged here: the old metadata is already gone when the replacement is
    // refused, so a caller must not go on using the tree as if nothing had happened.
    wkt_object only(metadata);
    EXPECT_FALSE(replace_metadata(only, replacement));
    EXPECT_EQ(only.child_count(), 0u) << "the only child is removed and nothing appended";

    // The first child is the GEOGCS element itself, not the container the parser puts around it.
    wkt_object node(edited_wgs84);
    EXPECT_FALSE(remove_metadata(*node.first_child())) << "not a container";
}

TEST(WktTreeEdits, EquivalentIgnoresMetadataAndNamedDatums)
{
    const std::string base = R"(VERT_CS["h",VERT_DATUM["v",2005],UNIT["metre",1]])";
    const std::string first = base + R"(,METADATA["a",PARAMETER["t",2010]])";
    const std::string second = base + R"(,METADATA["b",PARAMETER["t",2020]])";
    // The metadata differs in name and in epoch, and the texts still count as equivalent whichever
    // way the last argument is set.
    EXPECT_TRUE(equivalent_wkt(first, second, true));
    EXPECT_TRUE(equivalent_wkt(first, second, false));

    // The added DATUM holds just one quoted name. With false as the last argument such an element
    // is ignored, with true it counts as a difference. A changed value such as 2006 for 2005
    // counts even with false.
    const std::string with_datum = R"(VERT_CS["h",VERT_DATUM["v",2005],UNIT["metre",1],DATUM["x"]])";
    EXPECT_TRUE(equivalent_wkt(base, with_datum, false));
    EXPECT_FALSE(equivalent_wkt(base, with_datum, true));
    EXPECT_FALSE(equivalent_wkt(base, R"(VERT_CS["h",VERT_DATUM["v",2006],UNIT["metre",1]])", false));
}

TEST(WktTreeEdits, ProjectionNames)
{
    const EpsgDatabase db{std::string()};
    struct row
    {
        std::string text;
        std::string expected;
        const char* label;
    };
    // An EPSG method code takes precedence over the written name: TM with code 9807 becomes
    // Transverse_Mercator. When the code is not found, the written name is kept and its blanks
    // turn into underscores, as it is without a code. A text with no projection still comes back
    // in compact form.
    const std::vector<row> rows{
        {R"(PROJCS["p",PROJECTION["Transverse Mercator"]])",
         R"(PROJCS["p",PROJECTION["Transverse_Mercator"]])", "blanks become underscores"},
        {R"(PROJCS["p",PROJECTION["TM",AUTHORITY["EPSG","9807"]]])",
         R"(PROJCS["p",PROJECTION["Transverse_Mercator",AUTHORITY["EPSG","9807"]]])",
         "named after the method"},
        {R"(PROJCS["p",PROJECTION["Polar Stereo",AUTHORITY["EPSG","1"]]])",
         R"(PROJCS["p",PROJECTION["Polar_Stereo",AUTHORITY["EPSG","1"]]])", "a method the dataset lacks"},
        {"GEOGCS[ \"g\" , UNIT[\"degree\",0.0174532925199433]]",
         R"(GEOGCS["g",UNIT["degree",0.0174532925199433]])", "no projection: compact only"},
    };
    for (const row& r : rows)
        EXPECT_EQ(normalize_projection_name(db, r.text), r.expected) << r.label;
}

TEST(WktTreeEdits, RetargetedShiftModel)
{
    const std::string model =
        R"(TRANSFORM["shift",)" + edited_ed50 + "," + edited_wgs84 +
        R"(,PARAM_MT["ntv2",PARAMETER["latitude_and_longitude_difference_file","a.gsb"]]])";
    // The last argument is the EPSG code of the system to replace. The model holds 4230 and 4326,
    // so 4258 matches nothing and the model comes back unchanged apart from layout.
    EXPECT_EQ(retarget_shift_model_wkt(model, etrf, 4258), compact(model)) << "no child carries the old code";
    EXPECT_EQ(retarget_shift_model_wkt(R"(METADATA["x"],)" + model, etrf, 4326),
              compact(R"(TRANSFORM["shift",)" + edited_ed50 + "," + etrf +
                      R"(,PARAM_MT["ntv2",PARAMETER["latitude_and_longitude_difference_file","a.gsb"]]])"))
        << "the target replaced; what lies outside the transformation dropped";
    // Without a TRANSFORM there is nothing to retarget, and the answer is empty text rather than
    // the input.
    EXPECT_EQ(retarget_shift_model_wkt(edited_wgs84, etrf, 4326), "");
    // The child has no code and the old code is 0. Treating a missing code as 0 would make the two
    // match and replace the system wrongly.
    EXPECT_EQ(retarget_shift_model_wkt(R"(TRANSFORM["t",)" + etrf + "]", edited_wgs84, 0),
              compact(R"(TRANSFORM["t",)" + etrf + "]"))
        << "a system without an EPSG code is never the old one";
}

TEST(WktTreeEdits, EpochUpdateReplacesOnlyTheFirstTimeDependentTransformation)
{
    const std::string first = R"(TRANSFORM["a",)" + edited_ed50 + "," + edited_wgs84 +
                              R"(,PARAM_MT["time_dependent_position_vector",)" + dated_values +
                              R"(],AUTHORITY["EPSG","1234"]])";
    const std::string second = R"(TRANSFORM["b",)" + edited_wgs84 + "," + etrf +
                               R"(,PARAM_MT["time_dependent_position_vector",)" + dated_values + "]]";
    // Both transformations are time-dependent and use the same values, so only their order decides
    // which one is updated.
    std::string text = edited_ed50 + "," + first + "," + second;
    ASSERT_TRUE(update_time_dependent_transformation(text, 2020.0)) << text;

    const wkt_object tree(text);
    const wkt_object* updated = tree.find_named(kw_transform, "a");
    ASSERT_NE(updated, nullptr) << text;
    // back() below needs at least one child.
    ASSERT_GE(updated->child_count(), 2u);
    // The new PARAM_MT has to take the place of the old one. Appended at the end instead, it would
    // follow the AUTHORITY, which must remain the last child.
    EXPECT_EQ(updated->children().back().to_string(false), R"(AUTHORITY["EPSG","1234"])") << text;
    const wkt_object* method = updated->child(kw_param_mt);
    ASSERT_NE(method, nullptr);
    EXPECT_EQ(method->name(), "position_vector");
    EXPECT_EQ(tree.find_named(kw_transform, "b")->to_string(false), compact(second));

    wkt_reader reader;
    coordinate_manager manager;
    ASSERT_TRUE(reader.read_crs_text(text, manager, true)) << reader.error;
    const transformation_definition* read = manager.find_transformation_definition("ED50", "WGS 84");
    ASSERT_NE(read, nullptr);
    const auto* matrix = dynamic_cast<const transformation_matrix*>(read->owned_transformation());
    ASSERT_NE(matrix, nullptr);
    // The first cast proves a Helmert matrix, this one that it is no longer the time-dependent
    // kind, so the rates cannot be applied a second time.
    EXPECT_EQ(dynamic_cast<const transformation_matrix_epoch*>(matrix), nullptr);
    // Ten years from 2010 to 2020 at 0.01 per year move dx from 446.448 to 446.548. The negative
    // rate of dz takes 542.06 down to 541.76.
    EXPECT_NEAR(matrix->translation[0], 446.448 + 0.01 * 10, 1e-6);
    EXPECT_NEAR(matrix->translation[2], 542.06 - 0.03 * 10, 1e-6);

    std::string plain = edited_ed50 + R"(,TRANSFORM["c",)" + edited_ed50 + "," + edited_wgs84 +
                        R"(,PARAM_MT["position_vector",PARAMETER["dx",1]]])";
    // A transformation without an epoch is refused, and the string must stay exactly as it was,
    // not even rewritten in compact form.
    const std::string before = plain;
    EXPECT_FALSE(update_time_dependent_transformation(plain, 2020.0));
    EXPECT_EQ(plain, before);
}

TEST(WktTreeEdits, ReplacingParametersWithoutATimeDependentTransformation)
{
    wkt_object tree(R"(TRANSFORM["c",PARAM_MT["position_vector"],AUTHORITY["EPSG","1"]])");
    // Taken after parsing, so that the comparison shows only what the edit did and not a change of
    // layout.
    const std::string before = tree.to_string(false);
    EXPECT_FALSE(replace_time_dependent_parameters(tree, wkt_object(R"(PARAM_MT["x"])")));
    EXPECT_EQ(tree.to_string(false), before);
}

TEST(WktTreeEdits, ApplyingAnEpochRewritesTheSetUp)
{
    std::string text = edited_ed50 + R"(,TRANSFORM["a",)" + edited_ed50 + "," + edited_wgs84 +
                       R"(,PARAM_MT["time_dependent_position_vector",)" + dated_values + "]]";
    // The string is rewritten in place. The test then asks for two things: no time-dependent
    // method name is left, and the reader accepts the whole set-up again.
    ASSERT_TRUE(apply_epoch(text, 2020.0)) << text;
    EXPECT_EQ(text.find("time_dependent"), std::string::npos) << text;
    wkt_reader reader;
    coordinate_manager manager;
    EXPECT_TRUE(reader.read_crs_text(text, manager, true)) << reader.error << text;

    // A copy, because apply_epoch takes a string it may change and edited_ed50 is constant. With
    // no transformation to update, the result is false and the text stays the same.
    std::string plain = edited_ed50;
    EXPECT_FALSE(apply_epoch(plain, 2020.0));
    EXPECT_EQ(plain, edited_ed50);
}
} // namespace
