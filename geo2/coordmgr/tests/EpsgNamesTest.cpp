// EPSG naming of set-ups read from WKT, against the dataset built from Debian's proj.db.
#include "epsg/tests/EpsgTestDatasets.h"
#include "geo2/coordmgr/epsg_names/epsg_names.h"
#include "geo2/coordmgr/wkt_reader/wkt_reader.h"

#include <gtest/gtest.h>

namespace
{
using namespace Vek::geo2;

// GoogleTest builds a new fixture object for each TEST_F, so the database is set up again every
// time and nothing one test does to it reaches the next.
class EpsgNames : public ::testing::Test
{
protected:
    EpsgDatabase db{Vek::geo2::fixtures::ProjDataset()};
};

// The part of a PROJCS that follows its GEOGCS. It has no leading comma and no closing bracket, so
// a caller writes "," before it and closes the system itself, with room for an AUTHORITY in
// between. Central meridian 3, scale 0.9996 and false easting 500000 are the values of UTM zone
// 31N, so the text also fits the code 23031 stated further down.
const std::string tm_body =
    R"(PROJECTION["Transverse_Mercator"],PARAMETER["latitude_of_origin",0],)"
    R"(PARAMETER["central_meridian",3],PARAMETER["scale_factor",0.9996],)"
    R"(PARAMETER["false_easting",500000],PARAMETER["false_northing",0],UNIT["metre",1])";

// A datum the dataset does not know.
const std::string local = R"(GEOGCS["WG_Local",DATUM["WD_Local",SPHEROID["International 1924",6378388,297]],)"
                          R"(PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]])";

// Builds an ED50-like GEOGCS in which just the system name and the authority vary; the datum name
// and spheroid are the same for each call. The authority is spliced in verbatim after UNIT, so it
// must bring its own leading comma or be empty, otherwise the text is no longer valid WKT.
std::string geogcs(const std::string& name, const std::string& authority)
{
    return R"(GEOGCS[")" + name +
           R"(",DATUM["WD_European_Datum_1950",SPHEROID["International 1924",6378388,297]],)"
           R"(PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433])" +
           authority + "]";
}

TEST(CanonicalNames, OneExportPrefixGoesAndUnderscoresBecomeBlanks)
{
    struct Row
    {
        const char* name;
        const char* canonical;
    };
    // One prefix is removed, not a run of them: "WP_WG_Grid" loses "WP_" and the remaining
    // "WG_Grid" becomes "WG Grid". The second character of a prefix may be a digit, as in "W3_x",
    // but the match is case-sensitive, so "wg_lower" keeps its letters and just has the underscore
    // replaced. A name that is nothing but a prefix ends up empty.
    const Row rows[] = {{"WG_European_1950", "European 1950"},
                        {"WGS_1984", "WGS 1984"},
                        {"WP_WG_Grid", "WG Grid"},
                        {"W3_x", "x"},
                        {"wg_lower", "wg lower"},
                        {"", ""},
                        {"WG_", ""}};
    for (const Row& row : rows)
        EXPECT_EQ(canonical_name(row.name), row.canonical) << row.name;
}

TEST(CanonicalNames, WktNamesButNotParameterNames)
{
    // The PROJCS and GEOGCS names are rewritten while "False_Easting" and "WG_Affine" keep
    // underscore and prefix, because PARAMETER and PARAM_MT names are left as written. DATUM[D_x]
    // has no quotes and passes through unchanged too.
    EXPECT_EQ(canonical_wkt(R"(PROJCS["WP_My_Grid",GEOGCS["WG_European_1950",DATUM[D_x]],)"
                            R"(PARAMETER["False_Easting",0],PARAM_MT["WG_Affine"],UNIT["Meter",1]])"),
              R"(PROJCS["My Grid",GEOGCS["European 1950",DATUM[D_x]],PARAMETER["False_Easting",0],)"
              R"(PARAM_MT["WG_Affine"],UNIT["Meter",1]])");
}

TEST_F(EpsgNames, DatumsTakeTheDatasetsNamesByAuthorityElseCanonicalOnes)
{
    // A geodetic datum carries two names here: name is that of the geographic system, datum_name
    // that of the datum proper, held in identity. datum_code is the code in identity, with -1
    // where no EPSG datum was assigned.
    struct Row
    {
        const char* label;
        std::string authority;
        std::string name;
        std::string datum_name;
        int32_t datum_code;
    };
    // The rows show three outcomes. A code found in the dataset, or a system identified from its
    // WKT, brings the dataset's names and the datum code 6230. The lower-case "epsg" gets
    // canonical names without a code: "WG_My_ED" becomes "My ED". The EPSG code 1, which has no
    // name, leaves both names exactly as read, prefixes included.
    const Row rows[] = {
        {"EPSG", R"(,AUTHORITY["EPSG","4230"])", "ED50", "European Datum 1950", 6230},
        {"lower-case epsg", R"(,AUTHORITY["epsg","4230"])", "My ED", "European Datum 1950", -1},
        {"code without a name", R"(,AUTHORITY["EPSG","1"])", "WG_My_ED", "WD_European_Datum_1950", -1},
        {"no authority, identified", "", "ED50", "European Datum 1950", 6230},
    };
    for (const Row& row : rows)
    {
        const auto manager = read_crs_with_epsg_names(db, geogcs("WG_My_ED", row.authority), {});
        // Has to stop the test on failure, since front() on an empty container is undefined.
        ASSERT_EQ(manager->geodetic_datums().size(), 1u) << row.label;
        const geodetic_datum& datum = manager->geodetic_datums().front();
        EXPECT_EQ(datum.name, row.name) << row.label;
        EXPECT_EQ(datum.identity.name, row.datum_name) << row.label;
        EXPECT_EQ(datum.identity.authority.code, row.datum_code) << row.label;
    }
    const auto manager = read_crs_with_epsg_names(db, geogcs("WG_My_ED", R"(,AUTHORITY["EPSG","4230"])"), {});
    // The system's authority, 4230, and the datum's, 6230 in identity, are separate fields. Naming
    // fills the second and must not overwrite the first.
    EXPECT_EQ(manager->geodetic_datums().front().authority, authority("EPSG", 4230))
        << "its own authority stays";
    EXPECT_EQ(manager->component_name(component::system, true), "ED50");
}

TEST_F(EpsgNames, DatumsWithoutAuthorityTakeTheNamesOfTheSystemTheirWktIdentifies)
{
    struct Row
    {
        const char* label;
        std::string text;
        std::string name;
        std::string datum_name;
        int32_t datum_code;
    };
    // The system's own name plays no part in finding it: "My GB" is still recognised as OSGB36.
    // The ellipsoid alone is not enough either, as the last row has the same International 1924
    // figures as ED50 but an unknown datum name, and so falls back to canonical names. The middle
    // row shows that a GEOGCS nested in a PROJCS is handled the same way.
    const Row rows[] = {
        {"OSGB 1936",
         R"(GEOGCS["My GB",DATUM["Ordnance_Survey_of_Great_Britain_1936",)"
         R"(SPHEROID["Airy 1830",6377563.396,299.3249646]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]])",
         "OSGB36", "Ordnance Survey of Great Britain 1936", 6277},
        {"ED50 under a projected system",
         R"(PROJCS["WP_Mine",)" + geogcs("WG_My_ED", "") + "," + tm_body + "]", "ED50", "European Datum 1950",
         6230},
        {"unknown datum", local, "Local", "Local", -1},
    };
    for (const Row& row : rows)
    {
        const auto manager = read_crs_with_epsg_names(db, row.text, {});
        ASSERT_EQ(manager->geodetic_datums().size(), 1u) << row.label;
        const geodetic_datum& datum = manager->geodetic_datums().front();
        EXPECT_EQ(datum.name, row.name) << row.label;
        EXPECT_EQ(datum.identity.name, row.datum_name) << row.label;
        EXPECT_EQ(datum.identity.authority.code, row.datum_code) << row.label;
        // Identification by content lends names and a datum code but does not claim an authority
        // that the text never stated.
        EXPECT_FALSE(authority_is_valid(datum.authority)) << row.label << ": its own authority stays unset";
    }
}

TEST_F(EpsgNames, ProjectedSystemNamedAfterTheDatasetOrItsParts)
{
    // The AUTHORITY comes after tm_body and before the closing bracket, which makes it belong to
    // the PROJCS and not to the GEOGCS inside it. Code 23031 then replaces "WP_Mine" by the
    // dataset's full system name.
    const auto stated =
        read_crs_with_epsg_names(db,
                                 R"(PROJCS["WP_Mine",)" + geogcs("ED50", R"(,AUTHORITY["EPSG","4230"])") +
                                     "," + tm_body + R"(,AUTHORITY["EPSG","23031"]])",
                                 {});
    EXPECT_EQ(stated->component_name(component::projection, true), "ED50 / UTM zone 31N");
    EXPECT_EQ(stated->component_name(component::system, true), "ED50 / UTM zone 31N");

    const auto unstated = read_crs_with_epsg_names(db, R"(PROJCS["WP_Mine",)" + local + "," + tm_body + "]",
                                                   authority("EPSG", 0));
    EXPECT_EQ(unstated->geodetic_datums().front().name, "Local");
    // The name made from the parts is not held to a literal text; what counts is that projection
    // and system agree on it.
    const std::string projection = unstated->component_name(component::projection, true);
    EXPECT_EQ(unstated->component_name(component::system, true), projection);
    // The authority handed in as the last argument, with code 0, is what the system reports
    // afterwards.
    EXPECT_EQ(unstated->component_authority(component::system, true), authority("EPSG", 0));
}
TEST_F(EpsgNames, TransformationsVerticalDatumAndSystemNamedFromTheirParts)
{
    coordinate_manager manager;
    wkt::wkt_reader reader;
    ASSERT_TRUE(reader.read_crs_text(
        R"(COMPD_CS["WC_Mine",PROJCS["WP_Mine",)" + local + "," + tm_body +
            R"(],VERT_CS["WV_Local_height",VERT_DATUM["WV_Local_datum",2005],UNIT["metre",1],AXIS["Up",UP]]])",
        manager, false))
        << reader.error;
    // "WG_old" would become plain "old" if it were merely canonicalised, so the expected "Local to
    // WGS 84" shows that the name is put together from the source and target datums instead.
    transformation_definition definition;
    definition.name = "WG_old";
    definition.source_datum.name = "Local";
    definition.target_datum.name = "WGS 84";
    manager.add_transformation_definition(definition);
    // Must come before apply_epsg_names, so that a vertical datum is there to be named. The
    // geodetic name passed is therefore the one the manager holds before naming.
    manager.vertical_datum_for("WV_Local_height", manager.component_name(component::geodetic_datum, true));
    apply_epsg_names(db, manager, {});

    ASSERT_EQ(manager.transformation_definitions().size(), 1u);
    EXPECT_EQ(manager.transformation_definitions().front().name, "Local to WGS 84");
    ASSERT_NE(manager.system_vertical_datum(), nullptr);
    const std::string vertical = manager.component_name(component::vertical_datum, true);
    // Comes from the VERT_CS name "WV_Local_height", not from the VERT_DATUM name
    // "WV_Local_datum".
    EXPECT_EQ(vertical, "Local height");
    EXPECT_EQ(manager.component_name(component::system, true),
              manager.component_name(component::projection, true) + " + " + vertical);
}
TEST_F(EpsgNames, MapProjectionNamedFromTheConversionOrCanonically)
{
    coordinate_manager manager;
    wkt::wkt_reader reader;
    ASSERT_TRUE(
        reader.read_crs_text(R"(PROJCS["x",)" + geogcs("ED50", "") + "," + tm_body + "]", manager, false))
        << reader.error;
    // The map projection is reached through a pointer that the checks below dereference, so a null
    // must end the test here.
    ASSERT_NE(manager.projection.map(), nullptr);
    EXPECT_FALSE(name_projection_from_crs_code(db, manager, 4230)) << "a geographic system has no conversion";
    ASSERT_TRUE(name_projection_from_crs_code(db, manager, 23031));
    // Just the conversion's name, without the "ED50 / " that the name of system 23031 puts before
    // it.
    EXPECT_EQ(manager.projection.map()->name, "UTM zone 31N");
    EXPECT_EQ(manager.projection.map()->method_authority(), authority("EPSG", 9807));

    // Replaces the name just taken from the dataset by one with a prefix, so that the next call
    // has something to clean. The method's authority set by the earlier call has to survive both
    // steps.
    set_projection_name(manager, "WP_Local_grid");
    canonicalise_projection_name(manager);
    EXPECT_EQ(manager.projection.map()->name, "Local grid");
    EXPECT_EQ(manager.projection.map()->method_authority(), authority("EPSG", 9807))
        << "kept without an authority";
}
} // namespace
