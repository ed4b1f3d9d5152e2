/*
 * Checks the writing of EPSG codes into a WKT tree as AUTHORITY nodes and the renaming of its
 * systems to the names stored for those codes. The tests follow one path: codes are identified or
 * given, added as authorities, used to collect renames, and the renames applied to the rest of the
 * text. Order matters, since the renames are looked up through the authorities added before. The
 * last test reads projection parameters as plain text names, without a database.
 */
#include "epsg/EpsgDatabase.h"
#include "epsg/tests/EpsgTestDatasets.h"
#include "geo2/wkt/wkt_object.h"
#include <gtest/gtest.h>

namespace
{
using Vek::geo2::EpsgCrsCodes;
using Vek::geo2::EpsgDatabase;
using Vek::geo2::wkt::wkt_object;

class EpsgWktAuthorities : public ::testing::Test
{
protected:
    EpsgDatabase db{Vek::geo2::fixtures::ProjDataset()};

    // Text without line breaks or indentation, so that a whole tree can be compared with a
    // one-line literal.
    std::string Compact(const wkt_object& root) { return root.to_string(false); }
};

// A UTM zone 31N system under foreign names: the zone's central meridian is 31 * 6 - 183 = 3,
// which fits code 32631. It states no authority, so whatever codes the tests find in it were added
// by the calls.
const char* const kUtm = R"(PROJCS["My UTM",GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984"]],)"
                         R"(PROJECTION["Transverse_Mercator"],PARAMETER["central_meridian",3],)"
                         R"(PARAMETER["false_easting",500000],UNIT["metre",1]])";

TEST_F(EpsgWktAuthorities, IdentifiedCodesBecomeAuthoritiesAndNames)
{
    wkt_object root(kUtm);
    EpsgCrsCodes codes;
    codes.geographicCrsCode = 4326;
    codes.projectedCrsCode = 32631;
    ASSERT_TRUE(db.AddEpsgAuthorities(&root, codes));
    EXPECT_EQ(EpsgDatabase::GetAuthorityCode(root.find("GEOGCS")), 4326);
    EXPECT_EQ(EpsgDatabase::GetAuthorityCode(root.find("PROJCS")), 32631);
    // The new node goes behind the existing children, here after UNIT.
    EXPECT_EQ(root.find("PROJCS")->children().back().keyword, "AUTHORITY");

    EpsgDatabase::RenameMap renames;
    // Collecting also renames the nodes in place, as the names below show; the map keeps old and
    // new names for other places that repeat them. DATUM keeps its name.
    ASSERT_TRUE(db.CollectEpsgRenames(&root, renames));
    EXPECT_EQ(renames,
              (EpsgDatabase::RenameMap{{"My UTM", "WGS 84 / UTM zone 31N"}, {"GCS_WGS_1984", "WGS 84"}}));
    EXPECT_EQ(root.find("PROJCS")->name(), "WGS 84 / UTM zone 31N");
    EXPECT_EQ(root.find("GEOGCS")->name(), "WGS 84");
    EXPECT_EQ(root.find("DATUM")->name(), "D_WGS_1984");
}

TEST_F(EpsgWktAuthorities, StatedAuthoritiesStayAndOthersGainOne)
{
    wkt_object stated(R"(GEOGCS["x",AUTHORITY["EPSG","4326"]])");
    EpsgCrsCodes codes;
    // Differs on purpose from the 4326 in the text, so that an overwritten authority would show.
    codes.geographicCrsCode = 4258;
    db.AddEpsgAuthorities(&stated, codes);
    EXPECT_EQ(Compact(stated), R"(GEOGCS["x",AUTHORITY["EPSG","4326"]])");

    // An authority of another body does not count as an EPSG code: it stays, and the EPSG one is
    // added behind it.
    wkt_object other(R"(GEOGCS["x",AUTHORITY["ESRI","104000"]])");
    db.AddEpsgAuthorities(&other, codes);
    EXPECT_EQ(Compact(other), R"(GEOGCS["x",AUTHORITY["ESRI","104000"],AUTHORITY["EPSG","4258"]])");

    wkt_object none(R"(GEOGCS["x"])");
    // A code of 0 means not identified and must leave no AUTHORITY node.
    codes.geographicCrsCode = 0;
    db.AddEpsgAuthorities(&none, codes);
    EXPECT_EQ(Compact(none), R"(GEOGCS["x"])");
    EXPECT_FALSE(EpsgDatabase::AddEpsgAuthority(nullptr, 4326));
    EXPECT_FALSE(db.AddEpsgAuthorityByKeyword(&none, "PROJCS", 32631));
}

TEST_F(EpsgWktAuthorities, LikeNamedSystemsElsewhereInTheTextShareTheCode)
{
    // Two top-level nodes stand side by side in one text, as children 0 and 1 of the root. Both
    // hold a GEOGCS named "g", and one call must reach both; "h" has the same keyword but another
    // name and stays without a code.
    wkt_object root(R"(COMPD_CS["c",GEOGCS["g"],VERT_CS["v"]])"
                    R"(FITTED_CS["f",PARAM_MT["Affine"],GEOGCS["g"],GEOGCS["h"]])");
    EXPECT_TRUE(db.AddEpsgAuthorityByKeyword(&root, "GEOGCS", 4326));
    EXPECT_EQ(EpsgDatabase::GetAuthorityCode(root.child_at(0)->find("GEOGCS")), 4326);
    EXPECT_EQ(EpsgDatabase::GetAuthorityCode(root.child_at(1)->find_named("GEOGCS", "g")), 4326);
    EXPECT_EQ(EpsgDatabase::GetAuthorityCode(root.child_at(1)->find_named("GEOGCS", "h")), 0);
}

TEST_F(EpsgWktAuthorities, RenamesReachSystemsAndModelDatumNamesOnly)
{
    // Every node carries the name "old", so only the keyword, or the parameter's own name, decides
    // what is changed. DATUM and the parameter "other" must keep it.
    wkt_object root(R"(COMPD_CS["old",GEOGCS["old"],DATUM["old"],PARAMETER["model_datum_name","old"],)"
                    R"(PARAMETER["other","old"],LOCAL_CS["old"]])");
    ASSERT_TRUE(EpsgDatabase::ApplyRenames(&root, {{"old", "new"}}));
    EXPECT_EQ(Compact(root),
              R"(COMPD_CS["new",GEOGCS["new"],DATUM["old"],PARAMETER["model_datum_name","new"],)"
              R"(PARAMETER["other","old"],LOCAL_CS["new"]])");
    EXPECT_FALSE(EpsgDatabase::ApplyRenames(nullptr, {}));
    EXPECT_FALSE(EpsgDatabase::RenameNode(root.find("DATUM"), {{"old", "new"}}));
}

TEST_F(EpsgWktAuthorities, RenameNeedsAStoredNameAndAQuotedOne)
{
    std::string oldName = "unchanged";
    std::string newName = "unchanged";
    wkt_object unknown(R"(VERT_CS["v",AUTHORITY["EPSG","1"]])");
    // No name is stored for code 1, so the call fails before it touches either output string.
    EXPECT_FALSE(db.RenameToEpsgName(&unknown, "VERT_CS", oldName, newName));
    EXPECT_EQ(oldName, "unchanged");
    wkt_object unquoted(R"(VERT_CS[v,AUTHORITY["EPSG","5703"]])");
    // The name v has no quotes and cannot be replaced, yet newName is already filled when the call
    // fails. Callers must go by the return value, not by the strings.
    EXPECT_FALSE(db.RenameToEpsgName(&unquoted, "VERT_CS", oldName, newName));
    EXPECT_EQ(newName, "NAVD88 height");
}

TEST_F(EpsgWktAuthorities, IdentifiedTextRoundTripsThroughItsAuthorities)
{
    const std::string text =
        R"(COMPD_CS["Mine",PROJCS["UTM 31N",GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",)"
        R"(SPHEROID["WGS_1984",6378137,298.257223563]],PRIMEM["Greenwich",0],UNIT["Degree",0.0174532925199433]],)"
        R"(PROJECTION["Transverse_Mercator"],PARAMETER["False_Easting",500000],PARAMETER["False_Northing",0],)"
        R"(PARAMETER["Central_Meridian",3],PARAMETER["Scale_Factor",0.9996],PARAMETER["Latitude_Of_Origin",0],)"
        R"(UNIT["Meter",1]],VERT_CS["EGM2008 geoid",VERT_DATUM["EGM2008 geoid",2005],UNIT["metre",1],)"
        R"(AXIS["Up",UP]],PARAMETER["model_datum_name","GCS_WGS_1984"]])";
    wkt_object root(text);
    EpsgCrsCodes first;
    db.IdentifyCrs(&root, first);
    ASSERT_EQ(first.projectedCrsCode, 32631);
    // With 0 the compound system gains no authority. The vertical code is set by hand, so this
    // part of the test does not depend on what IdentifyCrs finds for it.
    first.compoundCrsCode = 0;
    first.verticalCrsCode = 3855;
    db.AddEpsgAuthorities(&root, first);
    EpsgDatabase::RenameMap renames;
    db.CollectEpsgRenames(&root, renames);
    // The nodes already have their new names from the collecting step; this pass carries
    // "GCS_WGS_1984" to "WGS 84" into the model_datum_name parameter, which only repeats the name
    // as a value.
    EpsgDatabase::ApplyRenames(&root, renames);
    EXPECT_EQ(root.find("PROJCS")->name(), "WGS 84 / UTM zone 31N");
    EXPECT_EQ(root.find("VERT_CS")->name(), "EGM2008 height");
    EXPECT_EQ(root.find_named("PARAMETER", "model_datum_name")->value(1), "WGS 84");

    // Read again, the text states every code it was given.
    EpsgCrsCodes second;
    db.IdentifyCrsText(root.to_string(false), second);
    EXPECT_EQ(second.geographicCrsCode, 4326);
    EXPECT_EQ(second.projectedCrsCode, 32631);
    EXPECT_EQ(second.datumCode, 0) << "no longer found through the datum";
    EXPECT_EQ(second.projectionMethodCode, 9807);
}

TEST(EpsgProjectionTexts, ParametersOfTheProjcsAsWritten)
{
    const wkt_object root(kUtm);
    std::string projection;
    // The entry "kept" is there before the call and must survive it: parameters are added to the
    // map, which is not cleared first.
    EpsgDatabase::ProjectionParameterMap parameters{{"kept", 1}};
    ASSERT_TRUE(EpsgDatabase::ReadProjectionParameters(&root, projection, parameters));
    EXPECT_EQ(projection, "Transverse_Mercator");
    EXPECT_EQ(parameters, (EpsgDatabase::ProjectionParameterMap{
                              {"central_meridian", 3}, {"false_easting", 500000}, {"kept", 1}}));
    const wkt_object geographic(R"(GEOGCS["x"])");
    projection = "unchanged";
    // Without a PROJCS the call returns false and leaves the projection name as it was.
    EXPECT_FALSE(EpsgDatabase::ReadProjectionParameters(&geographic, projection, parameters));
    EXPECT_EQ(projection, "unchanged");
}
} // namespace
