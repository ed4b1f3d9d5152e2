// Dialect tests and rewriting of WKT texts before the catalogue matches or stores them.
#include "geo2/coordmgr/catalogues/geoid_model_catalogue.h"
#include "geo2/wkt/wkt_object.h"
#include "transform/catalogue/CoordinateSystemCatalogue.h"
#include "transform/tests/CatalogueFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using catalogue_fixtures::DatasetCatalogueTest;
using Vek::geo2::wkt::wkt_object;

class CatalogueRewriting : public DatasetCatalogueTest
{
};

TEST(CatalogueTextTests, Wkt1KeywordsAndProjectionNames)
{
    // A WKT 1 keyword counts only in capitals and with a bracket after it; blanks before the
    // keyword and before the bracket do no harm. GEODCRS belongs to WKT 2, and a bare GEOGCS is no
    // system.
    const struct
    {
        const char* text;
        bool wkt1;
    } rows[] = {
        {R"(  GEOGCS ["WGS 84"])", true}, {R"(VDATUM["x"])", true}, {R"(geogcs["WGS 84"])", false},
        {R"(GEODCRS["WGS 84"])", false},  {"GEOGCS", false},        {"", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(CoordinateSystemCatalogue::IsWkt1(row.text), row.wkt1) << row.text;
    EXPECT_TRUE(CoordinateSystemCatalogue::IsKnownProjectionName("Mercator"));
    // A known name may stand inside a longer one, as here, but the last case shows that this does
    // not hold for the short word Mercator, which is also part of many system names.
    EXPECT_TRUE(
        CoordinateSystemCatalogue::IsKnownProjectionName("My Transverse Mercator (North Oriented) grid"));
    EXPECT_FALSE(CoordinateSystemCatalogue::IsKnownProjectionName("WGS 84 / World Mercator"));
}

TEST(CatalogueTextTests, ProjectionAliasesApplyOnce)
{
    wkt_object tree(R"(PROJCS["x",GEOGCS["g"],PROJECTION["Gauss_Kruger"]])");
    // The result tells whether the tree was changed, so a second pass over the same tree returns
    // false.
    EXPECT_TRUE(CoordinateSystemCatalogue::ApplyProjectionAliases(tree));
    EXPECT_EQ(tree.find("PROJECTION")->value(0), "Transverse Mercator");
    EXPECT_FALSE(CoordinateSystemCatalogue::ApplyProjectionAliases(tree));
    // A geographic system has no PROJECTION node, so there is nothing to replace.
    wkt_object none(R"(GEOGCS["g"])");
    EXPECT_FALSE(CoordinateSystemCatalogue::ApplyProjectionAliases(none));
}

TEST(CatalogueTextTests, NamePrefixesAreReplaced)
{
    // A known prefix such as WG_ gives way to the new one, a name without a prefix gets it in
    // front, and one that has it already is not given it twice. XY_ is not known as a prefix, so
    // it stays as part of the name.
    const struct
    {
        const char* prefix;
        const char* name;
        const char* result;
    } rows[] = {
        {"GCS_", "WG_WGS_84", "GCS_WGS_84"},
        {"GCS_", "WGS_84", "GCS_WGS_84"},
        {"D_", "D_WGS_1984", "D_WGS_1984"},
        {"D_", "XY_Datum", "D_XY_Datum"},
    };
    for (const auto& row : rows)
    {
        std::string name = row.name;
        // The name is changed in place, so each row works on its own copy.
        CoordinateSystemCatalogue::ReplaceNamePrefix(row.prefix, name);
        EXPECT_EQ(name, row.result) << row.name;
    }
    // The system's name takes GCS_ and the datum's D_, while the name of the spheroid stays as it
    // is.
    EXPECT_EQ(CoordinateSystemCatalogue::ApplyEsriPrefixes(
                  R"(GEOGCS["WG_WGS_84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]]])"),
              R"(GEOGCS["GCS_WGS_84",DATUM["D_WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]]])");
    // A text that is not a system of this kind gives an empty result, not the text unchanged, so a
    // caller has to check for that.
    EXPECT_EQ(CoordinateSystemCatalogue::ApplyEsriPrefixes(R"(VDATUM["x"])"), "");
}

TEST(CatalogueTextTests, GeoidModelFilesOfTinModelsTakeTheLocalTemplate)
{
    const std::string pro = R"(TRANSFORM["t",GEOGCS["g"],VERT_CS["v"],)"
                            R"(PARAM_MT["Geoid",PARAMETER["geoid_model_file","river.pro"]]])";
    wkt_object tree(pro);
    // No geoid catalogue is given: for a .pro file the missing parameters are filled in without
    // one.
    CoordinateSystemCatalogue::UpdateGeoidTransforms(nullptr, tree);
    // Looked up after the update, because the update may replace nodes of the tree.
    const wkt_object* model = tree.find("PARAM_MT");
    ASSERT_NE(model, nullptr);
    EXPECT_NE(model->find_named("PARAMETER", "file_format"), nullptr);
    // The first value of a PARAMETER is its name and the second its content; the file name must
    // outlast the filling in.
    EXPECT_EQ(model->find_named("PARAMETER", "geoid_model_file")->value(1), "river.pro");

    // With a file_format present the model counts as complete, even with the value "x", so the
    // update returns false and leaves the tree equal to a fresh parse.
    const std::string complete =
        R"(TRANSFORM["t",GEOGCS["g"],VERT_CS["v"],PARAM_MT["Geoid",)"
        R"(PARAMETER["geoid_model_file","river.pro"],PARAMETER["file_format","x"]]])";
    wkt_object kept(complete);
    EXPECT_FALSE(CoordinateSystemCatalogue::UpdateGeoidTransforms(nullptr, kept));
    EXPECT_EQ(kept, wkt_object(complete));
}

TEST_F(CatalogueRewriting, UniqueNamesCountOnFromTwo)
{
    const auto catalogue = Catalogue();
    catalogue->Load();
    const std::string text = R"(GEOGCS["Site",DATUM["D",SPHEROID["S",6378137,298]]])";
    // The flattening of 299 instead of 298 makes this a different system and not just another name
    // for the first.
    const std::string second = R"(GEOGCS["Site 2",DATUM["D",SPHEROID["S",6378137,299]]])";
    ASSERT_NE(catalogue->AddUserEntry(text), nullptr);
    ASSERT_NE(catalogue->AddUserEntry(second), nullptr);
    // "Site" and "Site 2" are both taken, so counting goes on to 3. A name nobody holds comes back
    // without a number.
    EXPECT_EQ(catalogue->MakeUniqueName("Site", true), "Site 3");
    // With false the name is returned as it is, although an entry holds it.
    EXPECT_EQ(catalogue->MakeUniqueName("Site", false), "Site");
    EXPECT_EQ(catalogue->MakeUniqueName("Elsewhere", true), "Elsewhere");
}

TEST_F(CatalogueRewriting, Wkt2SystemsBecomeTheCatalogueTextOfTheirCode)
{
    const auto catalogue = Catalogue();
    // The ID names the three-dimensional 4979, which the catalogue represents by the text of 4326.
    wkt_object geographic3d(R"(GEODCRS["WGS 84",ID["EPSG",4979]])");
    ASSERT_TRUE(catalogue->ConvertWkt2(geographic3d));
    EXPECT_EQ(geographic3d.to_string(false), catalogue->WktByCode(4326));

    // Without an ID the name has to do: its blanks and slash are matched to the catalogue's
    // WGS_84_UTM_zone_31N.
    wkt_object named(R"(PROJCRS["WGS 84 / UTM zone 31N",BASEGEOGCRS["WGS 84"]])");
    ASSERT_TRUE(catalogue->ConvertWkt2(named));
    EXPECT_EQ(named.to_string(false), catalogue->WktByCode(32631));

    const std::string unknown = R"(PROJCRS["Nowhere Grid",BASEGEOGCRS["WGS 84"]])";
    wkt_object kept(unknown);
    // Neither code nor name is known, so the conversion fails, and a failed conversion must leave
    // the tree as it was.
    EXPECT_FALSE(catalogue->ConvertWkt2(kept));
    EXPECT_EQ(kept, wkt_object(unknown));
}

TEST_F(CatalogueRewriting, GeocentricSystemsBecomeGeographicInDegrees)
{
    const auto catalogue = Catalogue();
    std::string result;
    // The input has three axes in metres. The result must drop the third and change the unit as
    // well, or degrees would be read as metres.
    ASSERT_TRUE(catalogue->GeocentricToGeographic(
        R"(GEOCCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]],PRIMEM["Greenwich",0],)"
        R"(UNIT["metre",1],AXIS["Geocentric X",OTHER],AXIS["Geocentric Y",OTHER],AXIS["Geocentric Z",NORTH]])",
        result));
    const wkt_object tree(result);
    const wkt_object* system = tree.find("GEOGCS");
    ASSERT_NE(system, nullptr) << result;
    std::vector<wkt_object> axes;
    // Collects the axes in the order of the text, which matters because the first has to be north
    // and the second east.
    system->collect_by_keyword("AXIS", axes);
    ASSERT_EQ(axes.size(), 2u) << result;
    EXPECT_EQ(axes[0].value(1), "NORTH");
    EXPECT_EQ(axes[1].value(1), "EAST");
    ASSERT_NE(system->child("UNIT"), nullptr) << result;
    EXPECT_EQ(system->child("UNIT")->value(0), "degree");
    // A system that is already geographic is refused with false, so the result is valid only after
    // true.
    EXPECT_FALSE(catalogue->GeocentricToGeographic(R"(GEOGCS["g"])", result));
}

TEST(CatalogueTextTests, UnitsAreCopiedWithTheirAuthority)
{
    // The target's own unit is the metre with code 9001; what happens to that code is the point of
    // the rows below.
    const std::string feet = R"(PROJCS["p",GEOGCS["g"],UNIT["metre",1,AUTHORITY["EPSG","9001"]]])";
    // The source may be a bare UNIT or a whole system containing one. The node is replaced as a
    // whole, so a fathom without an authority also removes the old 9001, which would otherwise
    // label it as a metre.
    const struct
    {
        const char* label;
        std::string other;
        std::string unit;
    } rows[] = {
        {"with authority", R"(UNIT["foot",0.3048,AUTHORITY["EPSG","9002"]])",
         R"(UNIT["foot",0.3048,AUTHORITY["EPSG","9002"]])"},
        {"without authority", R"(VERT_CS["v",UNIT["fathom",1.8288]])", R"(UNIT["fathom",1.8288])"},
    };
    for (const auto& row : rows)
    {
        std::string text = feet;
        CoordinateSystemCatalogue::CopyUnit(text, row.other);
        EXPECT_EQ(CoordinateSystemCatalogue::UnitText(text), row.unit) << row.label;
    }
    std::string plain = R"(PROJCS["p",GEOGCS["g"],UNIT["metre",1]])";
    // The opposite case: the target's unit has no authority and gains the one of the source.
    CoordinateSystemCatalogue::CopyUnit(plain, R"(UNIT["foot",0.3048,AUTHORITY["EPSG","9002"]])");
    EXPECT_EQ(CoordinateSystemCatalogue::UnitText(plain), R"(UNIT["foot",0.3048,AUTHORITY["EPSG","9002"]])");
    // A text without a UNIT is left alone; none is added to it.
    std::string kept = R"(VDATUM["v"])";
    CoordinateSystemCatalogue::CopyUnit(kept, R"(UNIT["foot",0.3048])");
    EXPECT_EQ(kept, R"(VDATUM["v"])");
}

TEST(CatalogueTextTests, UnnamedVerticalSystemsAreNamed)
{
    std::string result;
    // Only the empty name is filled in, and the rest of the text comes back letter for letter.
    EXPECT_TRUE(CoordinateSystemCatalogue::NameVerticalSystems(
        R"(COMPD_CS["c",GEOGCS["g"],VERT_CS["",VERT_DATUM["d",2005]]])", result));
    EXPECT_EQ(result, R"(COMPD_CS["c",GEOGCS["g"],VERT_CS["Unnamed_Vert_CS",VERT_DATUM["d",2005]]])");
    // Blanks between the parts go, but the one inside the quotes belongs to the name and stays.
    EXPECT_EQ(CompactWkt(" GEOGCS [ \"a b\" ] "), R"(GEOGCS["a b"])");
    EXPECT_NE(PrettyWkt(R"(GEOGCS["g",DATUM["d"]])").find('\n'), std::string::npos);
}

TEST_F(CatalogueRewriting, TransformerComparisonsOfTwoTexts)
{
    const auto catalogue = Catalogue();
    const std::string utm = catalogue->WktByCode(32631);
    const std::string geographic = catalogue->WktByCode(4326);
    EXPECT_FALSE(catalogue->NeedsTransformation(utm, utm, false));
    EXPECT_TRUE(catalogue->NeedsTransformation(utm, geographic, false));
    // The closing bracket is cut off and a vertical datum added inside the system; of the three
    // brackets at the end the last closes the GEOGCS again.
    const std::string metres =
        geographic.substr(0, geographic.size() - 1) + R"(,VDATUM["MSL",UNIT["metre",1]]])";
    const std::string feet =
        geographic.substr(0, geographic.size() - 1) + R"(,VDATUM["MSL",UNIT["foot",0.3048]]])";
    // Source metre 1, target foot 0.3048: 0.3048 / 1 = 0.3048. Swapping the two arguments would
    // give the inverse, about 3.28.
    EXPECT_NEAR(catalogue->VerticalUnitRatio(metres, feet), 0.3048, 1e-12)
        << "the target unit over the source unit";
    // If a text cannot be read the ratio is 1, which leaves heights unchanged when multiplied.
    EXPECT_EQ(catalogue->VerticalUnitRatio("not wkt", feet), 1.0);
}

TEST_F(CatalogueRewriting, OnlyTextsThatLeadNowhereElseStandForTheirEpsgEntry)
{
    const auto catalogue = Catalogue();
    const std::string geographic = catalogue->WktByCode(4326);
    Vek::geo2::EpsgCrsCodes codes;
    // The codes are filled in through the second argument and used by all lookups below, so the
    // test stops here if the text is not identified.
    ASSERT_TRUE(db->IdentifyCrsText(geographic, codes));
    const CatalogueEntry* entry = catalogue->FindEpsgEntryFor(codes, wkt_object(geographic));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->id, 4326);
    const std::string shifted =
        R"(GEOGCS["Shifted",DATUM["D",SPHEROID["S",6378137,298],TOWGS84[1,2,3,0,0,0,0]]])";
    // The codes still name 4326, but the shift in the text leads elsewhere, so the entry must not
    // stand in for it.
    EXPECT_EQ(catalogue->FindEpsgEntryFor(codes, wkt_object(shifted)), nullptr);
    std::string prefixed = shifted;
    prefixed.replace(prefixed.find("Shifted"), 7, "WG_Shifted");
    // The same shift under a name with the WG_ prefix is no obstacle: such a name marks the text
    // as standing for the entry.
    EXPECT_EQ(catalogue->FindEpsgEntryFor(codes, wkt_object(prefixed)), entry);
    // Without codes there is no entry, even for the catalogue's own text.
    EXPECT_EQ(catalogue->FindEpsgEntryFor(Vek::geo2::EpsgCrsCodes{}, wkt_object(geographic)), nullptr);
    EXPECT_EQ(catalogue->BestEpsgCode(catalogue->WktByCode(32631)), 32631);
}
} // namespace

namespace
{
using Vek::geo2::wkt::geoid_model_info;
using Vek::geo2::wkt::geoid_model_info_list;

// The model text below is put together from this string and the height system when the program
// starts. Strings in one source file are initialised in the order they are defined, so both have
// to stay above it.
const std::string wgs84Geographic =
    R"(GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]],PRIMEM["Greenwich",0],)"
    R"(UNIT["degree",0.0174532925199433],AUTHORITY["EPSG","4326"]])";
const std::string mslHeight = R"(VERT_CS["MSL height",VERT_DATUM["Mean Sea Level",2005]])";
// The geoid model catalogue's one model, 77, of the file sea.gtx.
const std::string seaModel =
    R"(TRANSFORM["Sea geoid",)" + wgs84Geographic + "," + mslHeight +
    R"(,PARAM_MT["Geoid_Height_Model",PARAMETER["geoid_model_file","sea.gtx"],PARAMETER["file_format","gtx"],)"
    R"(PARAMETER["interpolation_method","bilinear"]],AUTHORITY["EPSG","9999"],AUTHORITY["VEK","77"]])";

// A geographic system with heights over the geoid model of the file, which names no model code.
std::string HeightsOverGeoidFile(const std::string& file)
{
    // The system and the TRANSFORM stand side by side without a COMPD_CS around them; joining them
    // into one is left to Normalise.
    return wgs84Geographic + R"(,TRANSFORM["To MSL",)" + wgs84Geographic + "," + mslHeight +
           R"(,PARAM_MT["Geoid_Height_Model",PARAMETER["geoid_model_file",")" + file +
           R"("],PARAMETER["file_format","gtx"],PARAMETER["interpolation_method","bilinear"]]])";
}

class CatalogueNormalising : public DatasetCatalogueTest
{
protected:
    // Runs before each test, so a catalogue made by WithGeoids meets a geoid catalogue that is
    // already filled.
    void SetUp() override { geoids.load(); }
    // Builds a catalogue that can look up geoid models. It is given the address of the fixture's
    // member, so it must not outlive the fixture.
    std::unique_ptr<CoordinateSystemCatalogue> WithGeoids()
    {
        return std::make_unique<CoordinateSystemCatalogue>(
            db, &geoids, folder / "wm_coords.wkt", folder / "user_coords.dat", folder / "wm_user_coords.dat");
    }

    // Each list gets its content from a function: this one supplies the single sea model, the next
    // one nothing. Both are declared before the geoid catalogue because members are initialised in
    // that order and it is built from them.
    geoid_model_info_list files{[] { return std::vector{std::make_shared<geoid_model_info>(seaModel)}; }};
    geoid_model_info_list list{[] { return std::vector<std::shared_ptr<geoid_model_info>>{}; }};
    Vek::geo2::wkt::geoid_model_catalogue geoids{files, list, nullptr};
};

TEST_F(CatalogueNormalising, GeoidModelsTakeTheCodeOfTheirFileAndStayInTheText)
{
    struct Row
    {
        std::string file;
        bool withGeoids;
        bool coded;
    };
    // "SEA.gtx" finds sea.gtx in spite of its capitals, land.gtx is in no model, and the last row
    // has the right file but a catalogue without geoid models. Only the first gets the code.
    const std::vector<Row> rows{
        {"SEA.gtx", true, true}, {"land.gtx", true, false}, {"sea.gtx", false, false}};
    for (const Row& row : rows)
    {
        const auto catalogue = row.withGeoids ? WithGeoids() : Catalogue();
        std::string text = HeightsOverGeoidFile(row.file);
        // Normalise rewrites the text in place and succeeds in all three rows; an unknown geoid
        // file is no failure.
        ASSERT_TRUE(catalogue->Normalise(text)) << row.file;
        const wkt_object tree(text);
        ASSERT_NE(tree.find("COMPD_CS"), nullptr) << text;
        // The new compound system is named after its two parts, joined by a plus sign.
        EXPECT_EQ(tree.find("COMPD_CS")->name(), "WGS 84 + MSL height");
        const wkt_object* model = tree.find("PARAM_MT");
        ASSERT_NE(model, nullptr) << "the geoid model is kept: " << text;
        // The file name keeps the spelling of the input, so "SEA.gtx" is not replaced by the
        // model's own sea.gtx.
        EXPECT_EQ(model->find_named("PARAMETER", "geoid_model_file")->value(1), row.file);
        // The code is added as a parameter of the model. A null pointer means it was not added,
        // and the comparison below tests for that before reading the value.
        const wkt_object* code = model->find_named("PARAMETER", "vek_id");
        EXPECT_EQ(code != nullptr && code->value(1) == "77", row.coded) << text;
    }
}

TEST_F(CatalogueNormalising, SystemsTheDatasetDoesNotKnowKeepTheirOwnNames)
{
    const std::string harbourGeo =
        R"(GEOGCS["Harbour Geo",DATUM["Harbour_Datum",SPHEROID["International 1924",6378388,297]],)"
        R"(PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]])";
    // Starts with a comma and leaves the PROJCS open, so each row below adds the closing bracket
    // itself.
    const std::string grid = R"(,PROJECTION["Transverse_Mercator"],PARAMETER["central_meridian",9],)"
                             R"(PARAMETER["scale_factor",1],UNIT["metre",1])";
    const auto catalogue = Catalogue();
    std::string utm = catalogue->WktByCode(32631);
    // Only the name is exchanged, 19 characters long; the AUTHORITY with 32631 remains, so the
    // system is still one the dataset knows.
    utm.replace(utm.find("WGS_84_UTM_zone_31N"), 19, "My UTM");
    struct Row
    {
        std::string text;
        std::string keyword;
        std::string name;
    };
    // Unknown systems keep their names, though "WP_Harbour_Grid" loses its prefix and underscores
    // and becomes "Harbour Grid". The compound keeps its own name instead of one joined from its
    // parts. "My UTM" gives way to the dataset's name, because its code is known.
    const std::vector<Row> rows{
        {R"(PROJCS["Harbour Grid",)" + harbourGeo + grid + "]", "PROJCS", "Harbour Grid"},
        {R"(PROJCS["WP_Harbour_Grid",)" + harbourGeo + grid + "]", "PROJCS", "Harbour Grid"},
        {R"(COMPD_CS["Harbour Heights",PROJCS["Harbour Grid",)" + harbourGeo + grid + "]," + mslHeight + "]",
         "COMPD_CS", "Harbour Heights"},
        {utm, "PROJCS", "WGS 84 / UTM zone 31N"},
    };
    for (const Row& row : rows)
    {
        std::string text = row.text;
        ASSERT_TRUE(catalogue->Normalise(text)) << row.text;
        const wkt_object tree(text);
        // The kind of system must survive as well: a projected one stays a PROJCS and a compound
        // one a COMPD_CS.
        ASSERT_NE(tree.find(row.keyword), nullptr) << text;
        EXPECT_EQ(tree.find(row.keyword)->name(), row.name) << text;
    }
}
} // namespace
