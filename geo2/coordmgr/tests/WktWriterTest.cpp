// The WKT writer's element and coordinate reference system writers: the texts they give, and set-ups that
// survive read, write and read again; PROJ's projinfo checks the numbers and accepts the written texts.
#include "geo2/coordmgr/tests/CoordinateManagerFixtures.h"
#include "geo2/coordmgr/wkt_reader/wkt_reader.h"
#include "geo2/coordmgr/wkt_writer/wkt_writer.h"
#include "geo2/projections/methods/lambert_conic_conformal.h"
#include "geo2/projections/methods/mercator.h"
#include "geo2/wkt/wkt_keywords.h"
#include "testsupport/Programs.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Vek::geo2;
using namespace Vek::geo2::fixtures;
using Vek::geo2::wkt::wkt_object;
using Vek::geo2::wkt::wkt_reader;
using Vek::geo2::wkt::wkt_writer;

// Adjacent raw strings join with nothing between them, so the commas and brackets at the end of
// each piece belong to the WKT. The name avoids ED50 alone because this text is also nested whole
// inside utm31.
const std::string written_ed50 =
    R"(GEOGCS["ED50",DATUM["European_Datum_1950",SPHEROID["International 1924",6378388,297,)"
    R"(AUTHORITY["EPSG","7022"]],AUTHORITY["EPSG","6230"]],PRIMEM["Greenwich",0],)"
    R"(UNIT["degree",0.0174532925199433,AUTHORITY["EPSG","9122"]],AUTHORITY["EPSG","4230"]])";
// Built from written_ed50 when the program starts. That works because both constants live in this
// file, where they are initialised in order of definition; moving this one above written_ed50
// would read a string not yet constructed.
const std::string utm31 = R"(PROJCS["ED50 / UTM zone 31N",)" + written_ed50 +
                          R"(,PROJECTION["Transverse_Mercator"],PARAMETER["latitude_of_origin",0],)"
                          R"(PARAMETER["central_meridian",3],PARAMETER["scale_factor",0.9996],)"
                          R"(PARAMETER["false_easting",500000],PARAMETER["false_northing",0],)"
                          R"(UNIT["metre",1,AUTHORITY["EPSG","9001"]],AUTHORITY["EPSG","23031"]])";

// One comparison of a text already made with the text it should be. The writer call runs while the
// row list is being built, so by the time expect_texts sees a row there is nothing left to
// compute.
struct text_row
{
    std::string written;
    std::string expected;
    const char* label;
};

void expect_texts(const std::vector<text_row>& rows)
{
    // EXPECT_EQ rather than ASSERT_EQ, so one wrong text does not hide the rows after it; the
    // label tells which row failed.
    for (const text_row& row : rows)
        EXPECT_EQ(row.written, row.expected) << row.label;
}

// Covers the small writers whose texts are nested inside whole systems. Several rows expect an
// empty string: that is how these writers say there is nothing worth writing, and callers that
// join parts have to cope with it.
TEST(WktWriterElements, UnitsAuthoritiesAreasAndSpheroids)
{
    wkt_writer writer(0);
    wkt_writer mode_1(1);
    using Vek::unit::degrees;
    // A sphere has no finite inverse flattening, since dividing 1 by a flattening of 0 has no
    // result. The row below expects the writer to give 0 in that place.
    const datum_ellipsoid sphere("Sphere", 6371000.0, 0.0);
    datum_ellipsoid clarke_feet = datum_ellipsoid_clarke_1866();
    // Changing the unit leaves the axis held in metres and alters how it may be written. Mode 0
    // still gives 6378206.4; mode 1 divides by the foot, 6378206.4 / 0.304800609601219 =
    // 20925832.164, and adds the UNIT element so that the number can be read back.
    clarke_feet.unit = unit_of_measure_us_survey_foot();
    // An unnamed unit of factor 1 can be dropped, but one of 0.3048 gets a placeholder name
    // because its factor would otherwise be lost. An authority needs both a name and a code above
    // 0. The BBOX numbers run west, east, south, north, and an area whose east lies below its west
    // gives no text.
    expect_texts({
        {writer.unit_wkt(unit_of_measure_meter()), R"(UNIT["meter",1,AUTHORITY["EPSG","9001"]])",
         "metre as meter"},
        {writer.unit_wkt(unit_of_measure(1.0, unit_kind::length)), "", "unnamed unit of factor 1"},
        {writer.unit_wkt(unit_of_measure(0.3048, unit_kind::length)), R"(UNIT["***UNKNOWN NAME***",0.3048])",
         "unnamed unit of another factor"},
        {writer.authority_wkt(authority("EPSG", 4326)), R"(AUTHORITY["EPSG","4326"])", "authority"},
        {writer.authority_wkt(authority("EPSG", 0)), "", "code 0"},
        {writer.authority_wkt(authority("EPSG", -1)), "", "no code"},
        {writer.authority_wkt(authority("", 4326)), "", "no authority name"},
        {writer.area_wkt(area_of_use_degrees(degrees(-10), degrees(30), degrees(35), degrees(72))),
         R"(AREA["Area",BBOX[-10,30,35,72]])", "unnamed area"},
        {writer.area_wkt(area_of_use_degrees("Europe", degrees(30), degrees(-10), degrees(35), degrees(72))),
         "", "east below west"},
        {writer.spheroid_wkt(sphere), R"(SPHEROID["Sphere",6371000,0])",
         "a sphere's inverse flattening is 0"},
        {writer.spheroid_wkt(clarke_feet),
         R"(SPHEROID["Clarke 1866",6378206.4,294.9786982139,AUTHORITY["EPSG","7008"]])",
         "mode 0 writes metres"},
        {mode_1.spheroid_wkt(clarke_feet),
         R"(SPHEROID["Clarke 1866",20925832.164,294.9786982139,UNIT["US survey foot",0.304800609601219,)"
         R"(AUTHORITY["EPSG","9003"]],AUTHORITY["EPSG","7008"]])",
         "mode 1 writes the ellipsoid's own unit"},
        {writer.prime_meridian_wkt(datum_meridian_paris()),
         R"(PRIMEM["Paris",2.33722917,AUTHORITY["EPSG","8903"]])", "meridian in degrees"},
    });
}

// Pretty printing may change the layout but not the content, and the number of extra decimals may
// change the length of a number but not accept a negative count.
TEST(WktWriterElements, OptionsShapeTheText)
{
    coordinate_manager manager;
    build_ed50_utm(manager);
    wkt_writer writer(0);
    const std::string compact = writer.crs_wkt(manager, false);
    writer.set_pretty(true);
    const std::string pretty = writer.crs_wkt(manager, false);
    EXPECT_EQ(compact.find('\n'), std::string::npos);
    EXPECT_NE(pretty.find('\n'), std::string::npos);
    // The texts differ in line breaks, so they are parsed and compared as trees.
    EXPECT_TRUE(wkt_object(pretty) == wkt_object(compact));

    // The writer has not been given a count before this, so the 3 expected next is also the count
    // it starts with.
    writer.set_extra_decimals(-1);
    EXPECT_EQ(writer.extra_decimals(), 3) << "a negative count is ignored";
    writer.set_extra_decimals(0);
    // A precision of -1 leaves the number of digits to the writer. One third suits the check
    // because its decimals do not end in zeros that could be trimmed: with 0 extra decimals the
    // text must be exactly 3 characters shorter than from a fresh writer, which still has its 3.
    EXPECT_EQ(writer.format_number(1.0 / 3.0, -1).size() + 3,
              wkt_writer(0).format_number(1.0 / 3.0, -1).size());
    // An explicit count of decimals is used as given, and the last digit is rounded, not cut:
    // 0.666... becomes 0.67, not 0.66.
    EXPECT_EQ(writer.format_number(2.0 / 3.0, 2), "0.67");
}

// A negative accuracy means none is known and leaves the node untouched. Zero is a real value and
// must be written, so a test for "greater than 0" in the writer would lose it.
TEST(WktWriterElements, AccuracyParameterOnlyWhenGiven)
{
    wkt_writer writer(0);
    wkt_object node;
    writer.add_accuracy_parameter(-1.0, unit_of_measure_meter(), node);
    EXPECT_EQ(node.child_count(), 0u);
    writer.add_accuracy_parameter(0.0, unit_of_measure_meter(), node);
    EXPECT_EQ(node.to_string(false),
              R"(PARAMETER["transformation_accuracy",0,UNIT["meter",1,AUTHORITY["EPSG","9001"]]])");
}

// Writes the same manager twice: first with one datum, then after a second datum and a shift
// between them have been added. The writer reads the manager's state at the time of the call, so
// one writer serves both.
TEST(WktWriterSystems, GeographicSetUpAndTowgs84)
{
    coordinate_manager manager;
    manager.add_system_datum(datum_on("ED50", datum_ellipsoid_international_1924()));
    manager.prepare();
    wkt_writer writer(0);
    const std::string plain = writer.crs_wkt(manager, false);
    // A find result of 0 means the text begins with this piece, so the check also rules out a
    // wrapper around the GEOGCS.
    EXPECT_EQ(plain.find(R"(GEOGCS["ED50",DATUM["ED50",SPHEROID["International 1924",6378388,297,)"), 0u)
        << plain;
    EXPECT_NE(plain.find("PRIMEM"), std::string::npos);
    EXPECT_NE(plain.find("UNIT"), std::string::npos);
    EXPECT_EQ(plain.find("TOWGS84"), std::string::npos);

    manager.add_geodetic_datum(datum_on("WGS 84", datum_ellipsoid_wgs_84()));
    manager.add_transformation("ED50", "WGS 84", ed50_to_wgs84(), false);
    // The shift was added after prepare(), so the operations are built again before the second
    // text is written.
    manager.build_operations();
    // With true as the second argument the shift goes into the datum as TOWGS84. The tree then has
    // one child: WGS 84, the target of the shift, is not written as a system of its own.
    const std::string towgs84 = writer.crs_wkt(manager, true);
    wkt_object tree(towgs84);
    ASSERT_EQ(tree.child_count(), 1u) << towgs84;
    const wkt_object* values = tree.find(wkt::kw_towgs84);
    ASSERT_NE(values, nullptr) << towgs84;
    EXPECT_EQ(values->to_string(false), std::string("TOWGS84[") + ed50_towgs84 + "]");
}

// The datums are added in the opposite order to the one expected: ED50 goes in first, yet the
// system datum WGS 84 must come first in the text. The grid wraps the system datum's projected
// system in a FITTED_CS, while ED50 stays a plain GEOGCS.
TEST(WktWriterSystems, SystemDatumFirstAndOthersUnwrapped)
{
    coordinate_manager manager;
    manager.add_geodetic_datum(datum_on("ED50", datum_ellipsoid_international_1924()));
    manager.add_system_datum(datum_on("WGS 84", datum_ellipsoid_wgs_84()));
    manager.projection.set_map_projection(utm_31_north(), false);
    engineering_grid grid;
    grid.define_one_point({0, 0, 0}, {500000, 5700000, 0}, {1, 1, 1}, {1, 1, 1}, 0.0, 0.1);
    manager.set_engineering_grid(&grid, true);
    manager.build_operations();
    wkt_writer writer(0);
    const wkt_object tree(writer.crs_wkt(manager, false));
    ASSERT_EQ(tree.child_count(), 2u);
    EXPECT_TRUE(tree.child_at(0)->is_keyword(wkt::kw_fitted_cs));
    // The search goes below the FITTED_CS, where the projected system now sits. Nobody gave that
    // system a name; the writer joins the datum's name and the method's name with a slash.
    EXPECT_NE(tree.child_at(0)->find_named(wkt::kw_projcs, "WGS 84 / Transverse Mercator"), nullptr);
    EXPECT_TRUE(tree.child_at(1)->is_keyword(wkt::kw_geogcs));
    EXPECT_EQ(tree.child_at(1)->name(), "ED50");
    // The projected system's name was made from its parts and kept.
    EXPECT_EQ(manager.component_name(component::projection, false), "WGS 84 / Transverse Mercator");
}

// The parameters a map projection writes, by its class and variant, in both modes.
TEST(WktWriterSystems, ProjectionParameterRules)
{
    // The three Mercators share a class, so what they write depends on how they were constructed:
    // A is given a scale, B a standard parallel, and C both a standard parallel and an origin away
    // from the equator or meridian.
    const datum_ellipsoid wgs84 = datum_ellipsoid_wgs_84();
    const mercator variant_a(wgs84, {0.1, 0.0}, {1000.0, 2000.0}, 0.99);
    const mercator variant_b(wgs84, 0.1, 0.5, {1000.0, 2000.0});
    const mercator variant_c(wgs84, {0.1, 0.2}, 0.5, {1000.0, 2000.0});
    const transverse_mercator_south south(wgs84, {0.5, 0.0}, {1000.0, 2000.0}, 1.0);
    const lambert_conic_conformal_1sp_west west(wgs84, {0.5, 0.7}, {1000.0, 2000.0}, 1.0);
    const lambert_conic_conformal_2sp two(wgs84, {0.1, 0.7}, {1000.0, 2000.0}, 1.0, 0.75, 0.8);
    struct row
    {
        // Points at the projections declared above, which outlive the rows. The base class pointer
        // lets one loop run over different projection classes.
        const map_projection* map;
        std::vector<std::string> present;
        // Looked for as plain substrings of the text. That is enough to tell Mercator C's two
        // names apart, because "latitude_of_false_origin" does not contain "latitude_of_origin".
        std::vector<std::string> absent;
        // The signs the false easting and northing are written with, against the values held.
        std::array<double, 2> signs;
        const char* label;
    };
    const row rows[] = {
        {&variant_a, {"scale_factor"}, {"standard_parallel_1"}, {1, 1}, "Mercator variant A"},
        {&variant_b, {"standard_parallel_1"}, {"scale_factor"}, {1, 1}, "Mercator variant B"},
        {&variant_c,
         {"latitude_of_false_origin"},
         {"scale_factor", "latitude_of_origin"},
         {1, 1},
         "Mercator C"},
        {&south, {}, {}, {-1, -1}, "south-orientated TM"},
        {&west, {}, {"standard_parallel_1"}, {-1, 1}, "LCC 1SP west"},
        {&two, {"standard_parallel_1", "standard_parallel_2"}, {"scale_factor"}, {1, 1}, "LCC 2SP with k 1"},
    };
    wkt_writer mode_0(0);
    wkt_writer mode_1(1);
    for (const row& r : rows)
    {
        const std::string text = mode_0.projection_wkt(*r.map, true);
        for (const std::string& part : r.present)
            EXPECT_NE(text.find(part), std::string::npos) << r.label << ": " << text;
        for (const std::string& part : r.absent)
            EXPECT_EQ(text.find(part), std::string::npos) << r.label << ": " << text;
        const wkt_object tree(text);
        const wkt_object* easting = tree.child_with_value(wkt::kw_parameter, "false_easting");
        const wkt_object* northing = tree.child_with_value(wkt::kw_parameter, "false_northing");
        // Both pointers are dereferenced just below, so a missing parameter has to stop the test
        // here.
        ASSERT_TRUE(easting != nullptr && northing != nullptr) << r.label << ": " << text;
        // Value 0 of a PARAMETER is its name and value 1 its number. For the south-orientated
        // projection, held values of 1000 and 2000 must be written as -1000 and -2000; for the
        // west-orientated conic as -1000 and 2000.
        EXPECT_NEAR(easting->double_value(1), r.signs[0] * r.map->false_origin[0], 1e-9) << r.label;
        EXPECT_NEAR(northing->double_value(1), r.signs[1] * r.map->false_origin[1], 1e-9) << r.label;
        EXPECT_EQ(text.find("PROJECTION_NAME"), std::string::npos) << r.label;
        EXPECT_EQ(text.find("UNIT"), std::string::npos) << r.label;
        // The same projection in mode 1 differs in two ways that mode 0 was just checked not to
        // show: the text starts with PROJECTION_NAME, and lengths carry their own UNIT.
        const std::string full = mode_1.projection_wkt(*r.map, true);
        EXPECT_EQ(full.find("PROJECTION_NAME"), 0u) << r.label;
        EXPECT_NE(full.find(R"(PARAMETER["false_easting",)"), std::string::npos) << r.label;
        EXPECT_NE(full.find(R"(,UNIT["meter",1)"), std::string::npos) << r.label;
    }
}

// A vertical system carries two names. The one given to the constructor names the VERT_CS, and the
// one given to set_name names the datum and decides the axis.
TEST(WktWriterSystems, VerticalAndCompoundSystems)
{
    wkt_writer writer(0);
    vertical_datum depth("Chart depth");
    depth.set_name("Lowest tide depth");
    vertical_datum capital("Chart depth");
    capital.set_name("Depth below sea");
    // The axis points down when the datum's name holds "depth" in lower case. "Depth below sea"
    // with a capital gives a height axis, even though the system's own name, "Chart depth", holds
    // the word.
    EXPECT_NE(writer.vertical_crs_wkt(depth, true).find(R"(AXIS["depth",DOWN])"), std::string::npos);
    EXPECT_NE(writer.vertical_crs_wkt(capital, true).find(R"(AXIS["height",UP])"), std::string::npos);
    // With false as the second argument just the name is written, without datum, axis or unit.
    EXPECT_EQ(writer.vertical_crs_wkt(capital, false), R"(VERT_CS["Chart depth"])");

    coordinate_manager manager;
    manager.add_system_datum(datum_on("WGS 84", datum_ellipsoid_wgs_84()));
    vertical_datum* vertical = manager.vertical_datum_for("MSL height", "WGS 84");
    ASSERT_NE(vertical, nullptr);
    // Edits the datum held by the manager through the returned pointer. The written text shows
    // both names: "MSL height" in the compound's name and "Mean Sea Level" in the VERT_DATUM.
    vertical->set_name("Mean Sea Level");
    manager.add_fixed_offset("WGS 84", 12.5);
    manager.build_operations();
    const wkt_object tree(writer.crs_wkt(manager, false));
    const wkt_object* compound = tree.find(wkt::kw_compd_cs);
    ASSERT_NE(compound, nullptr);
    EXPECT_EQ(compound->name(), "WGS 84 + MSL height");
    ASSERT_EQ(compound->child_count(), 2u);
    EXPECT_TRUE(compound->child_at(0)->is_keyword(wkt::kw_geogcs));
    EXPECT_TRUE(compound->child_at(1)->is_keyword(wkt::kw_vert_cs));
    EXPECT_EQ(compound->child_at(1)->find(wkt::kw_vert_datum)->to_string(false),
              R"(VERT_DATUM["Mean Sea Level",2005])");
}

// A record with version 0 writes nothing. For a whole system, metadata is asked for by giving the
// writer's own record a name.
TEST(WktWriterSystems, MetadataIsWrittenOnlyWhenAskedAndDoesNotOutliveTheCall)
{
    wkt::item_metadata record;
    record.name = "Survey";
    record.timestamp = "2024-Mar-05T134501";
    // WKT has no backslash escape; a quotation mark inside a string is written twice, as the
    // expected text shows.
    record.comment = "a \"quoted\" note";
    wkt_writer writer(0);
    EXPECT_EQ(writer.metadata_wkt(record),
              R"(METADATA["Survey",PARAMETER["version",2],PARAMETER["timestamp","2024-Mar-05T134501"],)"
              R"(PARAMETER["comment","a ""quoted"" note"]])");
    record.version = 0.0;
    EXPECT_EQ(writer.metadata_wkt(record), "");

    coordinate_manager first;
    first.name = "Job one";
    first.add_system_datum(datum_on("WGS 84", datum_ellipsoid_wgs_84()));
    first.prepare();
    EXPECT_EQ(writer.crs_wkt(first, false).find("METADATA"), std::string::npos);
    // The name works as a switch here. The text must carry the manager's name, "Job one", and not
    // "asked".
    writer.metadata.name = "asked";
    const std::string stamped = writer.crs_wkt(first, false);
    // The searched piece stops at the opening quote of the timestamp, because the time itself
    // differs from run to run.
    EXPECT_NE(stamped.find(R"(METADATA["Job one",PARAMETER["version",2],PARAMETER["timestamp",")"),
              std::string::npos)
        << stamped;
    // Writing fills the metadata with the manager's name and a time; the writer's own record must
    // be as it was afterwards, or the next manager written would inherit them.
    EXPECT_EQ(writer.metadata.name, "asked");
}

// Texts read into a manager, written and read again give the same definitions, and writing them again
// gives the same text.
TEST(WktWriterRoundTrip, SetUpsSurviveReadWriteRead)
{
    // Holds a quoted word in both a system name and a datum name, so the doubled marks have to be
    // undone by the reader and doubled again by the writer.
    const std::string quoted =
        R"(GEOGCS["My ""quoted"" system",DATUM["D ""1""",SPHEROID["S",6378137,298.257223563]],)"
        R"(PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]])";
    const std::string lcc =
        R"(PROJCS["RGF93 / Lambert-93",GEOGCS["RGF93",DATUM["Reseau_Geodesique_Francais_1993",)"
        R"(SPHEROID["GRS 1980",6378137,298.257222101]],PRIMEM["Greenwich",0],)"
        R"(UNIT["degree",0.0174532925199433]],PROJECTION["Lambert_Conformal_Conic_2SP"],)"
        R"(PARAMETER["standard_parallel_1",49],PARAMETER["standard_parallel_2",44],)"
        R"(PARAMETER["latitude_of_origin",46.5],PARAMETER["central_meridian",3],)"
        R"(PARAMETER["false_easting",700000],PARAMETER["false_northing",6600000],)"
        R"(UNIT["metre",1],AUTHORITY["EPSG","2154"]])";
    // The x delimiter is needed because the name ends in a bracket followed by a quotation mark,
    // which would close a plain raw string. The false origin is in feet: 6561666.667 x
    // 0.304800609601219 is about 2000000 m, and 1640416.667 about 500000 m.
    const std::string feet =
        R"x(PROJCS["NAD83 / California zone 3 (ftUS)",GEOGCS["NAD83",DATUM["North_American_Datum_1983",)x"
        R"x(SPHEROID["GRS 1980",6378137,298.257222101]],PRIMEM["Greenwich",0],)x"
        R"x(UNIT["degree",0.0174532925199433]],PROJECTION["Lambert_Conformal_Conic_2SP"],)x"
        R"x(PARAMETER["latitude_of_origin",36.5],PARAMETER["central_meridian",-120.5],)x"
        R"x(PARAMETER["standard_parallel_1",38.4333333333333],)x"
        R"x(PARAMETER["standard_parallel_2",37.0666666666667],)x"
        R"x(PARAMETER["false_easting",6561666.667],PARAMETER["false_northing",1640416.667],)x"
        R"x(UNIT["US survey foot",0.304800609601219]])x";
    // The local and global azimuths differ, so the grid is truly rotated and an exchange of the
    // two would show up when the grids are compared.
    const std::string fitted =
        R"(FITTED_CS["Site grid",PARAM_MT["engineering",PARAMETER["x_local",100],)"
        R"(PARAMETER["y_local",200],PARAMETER["z_local",0],PARAMETER["x_global",500000],)"
        R"(PARAMETER["y_global",5700000],PARAMETER["z_global",0],)"
        R"(PARAMETER["azimuth_local",0],PARAMETER["azimuth_global",12.5],)"
        R"(PARAMETER["x_scale",1.0001],PARAMETER["y_scale",1.0001]],)" +
        utm31 + "]";
    // The angular unit is the grad, pi / 200 = 0.015707963267949, while the Paris meridian has the
    // same figure, 2.33722917, that the element test expects in degrees. A mix-up of the two units
    // would show here.
    const std::string grads = R"x(GEOGCS["NTF (Paris)",DATUM["Nouvelle_Triangulation_Francaise_Paris",)x"
                              R"x(SPHEROID["Clarke 1880 (IGN)",6378249.2,293.466021293627]],)x"
                              R"x(PRIMEM["Paris",2.33722917],UNIT["grad",0.015707963267949]])x";
    struct row
    {
        std::string text;
        int32_t mode;
        const char* label;
    };
    const row rows[] = {
        {written_ed50, 0, "geographic"},
        {utm31, 0, "projected"},
        {utm31, 1, "projected in mode 1"},
        {lcc, 0, "Lambert conic 2SP"},
        {feet, 1, "projected in US survey feet"},
        {grads, 0, "grads on the Paris meridian"},
        {quoted, 0, "names holding quotation marks"},
        {fitted, 1, "engineering grid over a projected system"},
        {fitted, 0, "engineering grid in mode 0"},
        {written_ed50, 1, "geographic in mode 1"},
        {lcc, 1, "Lambert conic 2SP in mode 1"},
    };
    for (const row& r : rows)
    {
        wkt_reader reader;
        coordinate_manager first;
        ASSERT_TRUE(reader.read_crs_text(r.text, first, false)) << r.label << ": " << reader.error;
        wkt_writer writer(r.mode);
        const std::string written = writer.crs_wkt(first, false);
        ASSERT_FALSE(written.empty()) << r.label;
        // Two commas in a row would mean that an element came out empty and was joined in all the
        // same.
        EXPECT_EQ(written.find(",,"), std::string::npos) << r.label << ": " << written;
        coordinate_manager second;
        ASSERT_TRUE(reader.read_crs_text(written, second, false))
            << r.label << ": " << reader.error << written;
        // Compares the second writing with the first, not with the row's text: the writer may word
        // things differently from the source, but a further pass must change nothing.
        EXPECT_EQ(writer.crs_wkt(second, false), written) << r.label;

        const geodetic_datum* a = first.system_datum();
        const geodetic_datum* b = second.system_datum();
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(a->name, b->name) << r.label;
        EXPECT_EQ(a->identity.name, b->identity.name) << r.label;
        EXPECT_EQ(a->ellipsoid.name, b->ellipsoid.name) << r.label;
        EXPECT_TRUE(a->is_equal(*b)) << r.label;
        EXPECT_TRUE(a->unit.is_equivalent(b->unit)) << r.label;
        EXPECT_EQ(first.projection.map() != nullptr, second.projection.map() != nullptr) << r.label;
        if (first.projection.map() != nullptr)
        {
            // Mode 0 writes the method, not the projection's own name, which the reader then takes.
            std::unique_ptr<transform> renamed = second.projection.map()->clone();
            auto& named = dynamic_cast<map_projection&>(*renamed);
            if (r.mode == 0)
                named.name = first.projection.map()->name;
            EXPECT_TRUE(*first.projection.map() == named) << r.label << ": " << written;
            EXPECT_TRUE(first.length_unit.is_equivalent(second.length_unit)) << r.label;
        }
        EXPECT_EQ(first.engineering.held_grid() != nullptr, second.engineering.held_grid() != nullptr)
            << r.label;
        if (first.engineering.held_grid() != nullptr)
        {
            EXPECT_TRUE(*first.engineering.held_grid() == *second.engineering.held_grid()) << r.label;
        }
    }
}

// Datum shifts and heights written from what the reader built read back to the same set-up: a written
// text, read and written again, comes out unchanged, and the shift or vertical system is still there.
TEST(WktWriterRoundTrip, DatumShiftsAndVerticalSystemsSurviveReadWriteRead)
{
    // Seven values are given, but the rotations and the scale are 0, so this shift is a pure
    // translation and is expected back as geocentric_translation. The next text has non-zero
    // values there and needs position_vector.
    const std::string towgs84_3 =
        R"(GEOGCS["ED50",DATUM["European_Datum_1950",SPHEROID["International 1924",)"
        R"(6378388,297],TOWGS84[-87,-98,-121,0,0,0,0]],PRIMEM["Greenwich",0],)"
        R"(UNIT["degree",0.0174532925199433]])";
    const std::string towgs84_7 =
        R"(GEOGCS["DHDN",DATUM["Deutsches_Hauptdreiecksnetz",SPHEROID["Bessel 1841",)"
        R"(6377397.155,299.1528128],TOWGS84[598.1,73.7,418.2,0.202,0.045,-2.455,6.7]],)"
        R"(PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]])";
    const std::string vertical =
        R"(VERT_CS["Local Height Level",VERT_DATUM["Local Height Level Model",2005],)"
        R"(AXIS["height",UP],UNIT["metre",1]])";
    struct row
    {
        std::string text;
        // A piece the final text must contain. Without it, a shift dropped on the first pass would
        // go unnoticed, since the later texts would still agree with each other.
        const char* must_hold;
        const char* label;
    };
    const row rows[] = {
        {towgs84_3, "PARAM_MT[\"geocentric_translation\"", "three-parameter TOWGS84"},
        {towgs84_7, "PARAM_MT[\"position_vector\"", "seven-parameter TOWGS84"},
        {R"(COMPD_CS["DHDN + local height",)" + towgs84_7 + "," + vertical + "]", "VERT_CS",
         "compound with a vertical system"},
    };
    for (const row& r : rows)
        for (const int32_t mode : {0, 1})
        {
            // Three managers are filled in turn: the first from the row's text, the second from
            // what the writer made of the first, the third from what it made of the second.
            // Stability is required between the last two writings; the first is not compared.
            wkt_reader reader;
            coordinate_manager first;
            ASSERT_TRUE(reader.read_crs_text(r.text, first, false)) << r.label << ": " << reader.error;
            wkt_writer writer(mode);
            const std::string from_text = writer.crs_wkt(first, false);
            coordinate_manager second;
            ASSERT_TRUE(reader.read_crs_text(from_text, second, false)) << r.label << ": " << reader.error;
            const std::string written = writer.crs_wkt(second, false);
            EXPECT_NE(written.find(r.must_hold), std::string::npos) << r.label << ": " << written;
            EXPECT_EQ(written.find(",,"), std::string::npos) << r.label << ": " << written;
            coordinate_manager third;
            ASSERT_TRUE(reader.read_crs_text(written, third, false)) << r.label << ": " << reader.error;
            EXPECT_EQ(writer.crs_wkt(third, false), written) << r.label << " in mode " << mode;
            // Compares the two ends of the chain, so a shift lost or added twice on the way
            // changes the count.
            EXPECT_EQ(third.transformation_definitions().size(), first.transformation_definitions().size())
                << r.label;
        }
}

// Systems as PROJ's projinfo writes them: the numbers written agree with projinfo's, and projinfo reads the
// written text back as the same EPSG system.
TEST(WktWriterRoundTrip, ProjinfoAgreesAndAcceptsTheTexts)
{
    struct row
    {
        int code;
        const char* label;
    };
    const row rows[] = {
        {4326, "WGS 84"},
        {4230, "ED50"},
        {32631, "UTM zone 31 north"},
        {27700, "British National Grid"},
        {2154, "Lambert 93"},
        {2227, "California zone 3 in US survey feet"},
        {24200, "Jamaica Lambert conic 1SP"},
    };
    for (const row& r : rows)
    {
        const std::string code = std::to_string(r.code);
        // Needs the projinfo program on the machine running the tests. WKT1_GDAL is the dialect
        // asked for, so that its element names can be compared with the writer's.
        const std::string reference =
            Vek::TestSupport::run_program({"projinfo", "-o", "WKT1_GDAL", "-q", "EPSG:" + code});
        wkt_reader reader;
        coordinate_manager manager;
        ASSERT_TRUE(reader.read_crs_text(reference, manager, false)) << r.label << ": " << reader.error;
        wkt_writer writer(0);
        const std::string written = writer.crs_wkt(manager, false);
        const wkt_object ours(written);
        const wkt_object theirs(reference);
        ASSERT_EQ(ours.child_count(), 1u) << r.label;
        const wkt_object& system = *ours.child_at(0);
        const wkt_object& expected = *theirs.child_at(0);
        EXPECT_EQ(system.keyword, expected.keyword) << r.label;
        EXPECT_EQ(system.name(), expected.name()) << r.label;
        const wkt_object* spheroid = system.find(wkt::kw_spheroid);
        const wkt_object* their_spheroid = expected.find(wkt::kw_spheroid);
        ASSERT_NE(spheroid, nullptr) << r.label;
        EXPECT_NEAR(spheroid->double_value(1), their_spheroid->double_value(1), 1e-4) << r.label;
        EXPECT_NEAR(spheroid->double_value(2), their_spheroid->double_value(2), 1e-9) << r.label;
        // Walks projinfo's parameters and looks up ours by name, so the order in which they are
        // written does not matter.
        for (const wkt_object& parameter : expected.children())
        {
            if (!parameter.is_keyword(wkt::kw_parameter))
                continue;
            const wkt_object* mine = system.child_with_value(wkt::kw_parameter, parameter.name());
            ASSERT_NE(mine, nullptr) << r.label << ": " << parameter.name() << " in " << written;
            // The tolerance is relative for large numbers and absolute below 1: a false easting of
            // 500000 may differ by 0.0005, a scale of 0.9996 by 1e-9.
            EXPECT_NEAR(mine->double_value(1), parameter.double_value(1),
                        1e-9 * std::max(1.0, std::fabs(parameter.double_value(1))))
                << r.label << ": " << parameter.name();
        }
        // Here the written text itself is the argument, in place of an EPSG code, and projinfo's
        // answer is parsed.
        const wkt_object accepted(
            Vek::TestSupport::run_program({"projinfo", "-o", "WKT1_GDAL", "-q", written}));
        ASSERT_EQ(accepted.child_count(), 1u) << r.label;
        // The system's own authority is wanted. Nested parts carry codes too: in utm31 above, the
        // first AUTHORITY in the text is the spheroid's 7022, and the system's 23031 comes last.
        const wkt_object* authority = accepted.child_at(0)->child(wkt::kw_authority);
        ASSERT_NE(authority, nullptr) << r.label;
        EXPECT_EQ(authority->value(1), code) << r.label;
    }
}
// The part of a set-up one datum stands for, by the position kinds asked for.
TEST(WktWriterSystems, DatumRequestsAndTheFirstSetUp)
{
    coordinate_manager manager;
    build_ed50_utm(manager);
    wkt_writer writer(0);
    struct row
    {
        std::string datum;
        coordinate_type_t kinds;
        // An empty keyword means that the request must be refused, so the same field gives both
        // the expected result and the expected element.
        std::string keyword;
        const char* label;
    };
    const row rows[] = {
        {"WGS 84", 4, wkt::kw_projcs, "the system datum, projected"},
        {"WGS 84", 2, wkt::kw_geogcs, "the system datum, geographic"},
        {"ED50", 2, wkt::kw_geogcs, "another datum"},
        {"ED50", 4, "", "another datum has no projected system"},
        {"Nowhere", 2, "", "an unknown datum"},
    };
    for (const row& r : rows)
    {
        wkt_object out;
        // The request names the manager, the datum, the kinds and the node to fill. The node is
        // inspected only after a true result.
        const bool written = writer.write_datum_crs({&manager, r.datum, r.kinds, &out});
        EXPECT_EQ(written, !r.keyword.empty()) << r.label;
        if (written)
        {
            EXPECT_TRUE(out.is_keyword(r.keyword)) << r.label << ": " << out.to_string(false);
        }
    }

    transform_manager managers;
    // A transform manager without any coordinate manager gives an empty text, not an error.
    EXPECT_EQ(writer.first_crs_wkt(managers), "");
    managers.add_coordinate_manager(manager);
    const wkt_object first(writer.first_crs_wkt(managers));
    // Guards child_at(0) below. At least two systems are expected, since the set-up holds a second
    // datum, and the projected one must lead.
    ASSERT_GE(first.child_count(), 2u);
    EXPECT_TRUE(first.child_at(0)->is_keyword(wkt::kw_projcs));
}
} // namespace
