// The WKT reader's root dispatch and coordinate-system, datum, spheroid, meridian and engineering grid
// readers: what they register and the messages of their failures, hostile texts included.
#include "geo2/coordmgr/wkt_reader/wkt_reader.h"
#include "geo2/projections/methods/transverse_mercator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace
{
using namespace Vek::geo2;
using Vek::geo2::wkt::wkt_object;
using Vek::geo2::wkt::wkt_reader;

// Reads WKT texts into coordinate managers and checks what gets registered, under which name and
// in which unit, and what the reader says on failure. A text is parsed into a container, the root
// reader goes through its elements, and the readers for datum, spheroid, meridian, projection and
// engineering grid fill in the parts. Failures return false and append to the reader's error
// string, which builds up across calls to the element readers, so tests that compare messages
// start with a new reader. The strings below are building blocks that the tests join into larger
// or deliberately broken systems.
constexpr double one_degree = std::numbers::pi / 180.0;

// Ellipsoid, datum and system carry different codes, 7022, 6230 and 4230, so a test can tell which
// node an authority was taken from.
const std::string ed50 =
    R"(GEOGCS["ED50",DATUM["European_Datum_1950",SPHEROID["International 1924",6378388,297,)"
    R"(AUTHORITY["EPSG","7022"]],AUTHORITY["EPSG","6230"]],PRIMEM["Greenwich",0],)"
    R"(UNIT["degree",0.0174532925199433,AUTHORITY["EPSG","9122"]],AUTHORITY["EPSG","4230"]])";
// The final bracket closes a PROJCS that the string put in front has to open. Used alone, this
// text is unbalanced.
const std::string utm31_body = R"(PROJECTION["Transverse_Mercator"],PARAMETER["latitude_of_origin",0],)"
                               R"(PARAMETER["central_meridian",3],PARAMETER["scale_factor",0.9996],)"
                               R"(PARAMETER["false_easting",500000],PARAMETER["false_northing",0],)"
                               R"(UNIT["metre",1,AUTHORITY["EPSG","9001"]],AUTHORITY["EPSG","23031"]])";
const std::string ed50_utm31 = R"(PROJCS["ED50 / UTM zone 31N",)" + ed50 + "," + utm31_body;

struct failure_row
{
    std::string text;
    // Compared as a whole, so the order of the messages and the spaces within and after them
    // count.
    std::string error;
    const char* label;
};

TEST(WktReader, ReadsAProjectedSystemIntoTheManager)
{
    wkt_reader reader;
    coordinate_manager manager;
    ASSERT_TRUE(reader.read_crs_text(ed50_utm31, manager, false)) << reader.error;
    EXPECT_EQ(reader.error, "");
    // Index 0 is the first datum registered, here the one of the geographic system inside the
    // PROJCS.
    const geodetic_datum* datum = manager.geodetic_datum_at(0);
    ASSERT_NE(datum, nullptr);
    // The datum is registered under the system's name; the DATUM name is its datum part's.
    EXPECT_EQ(datum->name, "ED50");
    EXPECT_EQ(datum->identity.name, "European_Datum_1950");
    EXPECT_EQ(datum->identity.authority.code, 6230);
    EXPECT_EQ(datum->authority.code, 4230);
    EXPECT_NEAR(datum->ellipsoid.semi_major_axis, 6378388.0, 1e-9);
    EXPECT_EQ(datum->ellipsoid.authority.code, 7022);
    EXPECT_EQ(manager.name, "ED50 / UTM zone 31N");
    EXPECT_EQ(manager.component_name(component::geodetic_datum, false), "ED50");
    // The code of the PROJCS itself belongs to the projection, while the datum keeps the codes of
    // its own nodes.
    EXPECT_EQ(manager.projection.authority.code, 23031);
    const auto* map = dynamic_cast<const transverse_mercator*>(manager.projection.map());
    ASSERT_NE(map, nullptr);
    // The text has no PROJECTION_NAME, so the map is named after its method, and only the manager
    // carries the system's name.
    EXPECT_EQ(map->name, "Transverse_Mercator");
    EXPECT_NEAR(map->origin[0], 3.0 * one_degree, 1e-15);
    EXPECT_NEAR(map->scale_factor, 0.9996, 1e-15);
    EXPECT_NEAR(map->false_origin[0], 500000.0, 1e-9);
    EXPECT_NEAR(manager.length_unit.factor, 1.0, 1e-15);
    EXPECT_NEAR(manager.angular_unit.factor, one_degree, 1e-15);
}

TEST(WktReader, FailuresAppendTheirMessagesInOrder)
{
    // The spheroid has an axis but no second number for its shape. This innermost error is reused
    // at two depths below.
    const std::string broken_spheroid = R"(GEOGCS["X",DATUM["D",SPHEROID["S",6378137]]])";
    // Messages run from the innermost reader outwards: the ellipsoid fails first, then the
    // geographic system, then the projected one around it. They are joined with nothing added in
    // between. A text that is empty, unbalanced or nested 5000 deep yields an empty object, so the
    // three share one message. Two failing elements side by side are both reported, because the
    // root reader goes on after the first.
    const failure_row rows[] = {
        {"", "WKT object is empty.", "nothing to read"},
        {"PROJCS[", "WKT object is empty.", "unbalanced bracket"},
        {std::string(5000, '[') + std::string(5000, ']'), "WKT object is empty.", "nesting too deep"},
        {R"(PROJCS["P",)" + utm31_body, "Not of type proj_cs. Creation of Projected Survey CRS failed. ",
         "projected system without a geographic one"},
        {R"(PROJCS["P",)" + broken_spheroid + "," + utm31_body,
         "Not enough parameters in ellipsoid. Could not construct Geographic CRSGeographic CRS failure "
         "inside a "
         "Projected CRS. Creation of Projected Survey CRS failed. ",
         "nested failure"},
        {R"(PROJCS["P",)" + ed50 + R"(,PROJECTION["Krovak"]])",
         "Projection could not be created. Method Krovak is not supported. Projection could not be created. "
         "Creation of Projected Survey CRS failed. ",
         "unknown method"},
        {R"(PROJCS["P",)" + ed50 + R"(,PROJECTION["Laborde_Oblique_Mercator"]])",
         "Projection could not be created. Method Laborde_Oblique_Mercator is not supported. Projection "
         "could "
         "not be created. Creation of Projected Survey CRS failed. ",
         "Laborde's method, never Hotine's in its place"},
        {R"(PROJCS["P",)" + ed50 + R"(,PROJECTION["Transverse_Mercator"],PARAMETER["false_easting",1e400]])",
         "Projection could not be created. Parameter false_easting 1e400 is not a finite number. Projection "
         "could "
         "not be created. Creation of Projected Survey CRS failed. ",
         "false easting beyond a double"},
        {R"(PROJCS["P",)" + ed50 + R"(,PROJECTION["Mercator_1SP"],PARAMETER["scale_factor",-1]])",
         "Projection could not be created. Parameter scale_factor -1 is not a positive scale. Projection "
         "could not "
         "be created. Creation of Projected Survey CRS failed. ",
         "negative scale factor"},
        {R"(GEOGCS["X",DATUM["D",SPHEROID["S",6378137,0.5]]])",
         "Inverse flattening 0.5 of ellipsoid S gives no ellipsoid. Could not construct Geographic "
         "CRSCreation of "
         "Geographic Survey CRS failed. ",
         "flattening beyond a flat disc"},
        {R"(GEOGCS["X",DATUM["D",SPHEROID["S",6378137,298.257223563],TOWGS84[0,0,0,0,0,0,nan]]])",
         "TOWGS84 value 7 nan is not a finite number. Could not construct Geographic CRSCreation of "
         "Geographic "
         "Survey CRS failed. ",
         "scale difference that is not a number"},
        {broken_spheroid + "," + R"(GEOGCS["Y",PRIMEM["Greenwich"]])",
         "Not enough parameters in ellipsoid. Could not construct Geographic CRSCreation of Geographic "
         "Survey CRS "
         "failed. Not enough parameters in meridian. Could not construct Geographic CRSCreation of "
         "Geographic "
         "Survey CRS failed. ",
         "two failing elements"},
        {R"(PROJCS["P",)" + ed50 +
             R"(,PROJECTION["Transverse_Mercator"],PARAMETER["scale_factor","x",UNIT["unity",1]]])",
         "Parameter scale_factor is not a number. Projection could not be created. Creation of Projected "
         "Survey "
         "CRS failed. ",
         "scale factor that is not a number"},
    };
    for (const failure_row& row : rows)
    {
        // A new reader for each row, since errors are appended and would carry over into the next
        // comparison.
        wkt_reader reader;
        coordinate_manager manager;
        EXPECT_FALSE(reader.read_crs_text(row.text, manager, false)) << row.label;
        EXPECT_EQ(reader.error, row.error) << row.label;
    }
}

TEST(WktReader, RefusesASingleElementWhereTheTextsContainerIsExpected)
{
    // Parsing wraps the text in a container. Its first child is the GEOGCS element, which read_crs
    // must not take for the container, even though the element is valid in itself.
    const wkt_object parsed(ed50);
    wkt_reader reader;
    coordinate_manager manager;
    EXPECT_FALSE(reader.read_crs(*parsed.child_at(0), manager, false));
    EXPECT_EQ(reader.error, "Incorrect root WKT object submitted");
    EXPECT_EQ(manager.geodetic_datum_at(0), nullptr);
}

TEST(WktReader, HostileTextsReadWithoutHarm)
{
    // 1e999 exceeds the largest double, about 1.8e308, and so cannot be held as a finite axis.
    const std::string huge = R"(GEOGCS["H",DATUM["D",SPHEROID["S",1e999,-1e999]],PRIMEM["P",1e999]])";
    const std::string unknown = R"(FOO["bar",BAZ[1,2,3]],GEOGCS["WGS 84",UNIT["degree",0.0174532925199433]])";
    // Starts with an element of unknown type, which must not keep the system behind it from being
    // read.
    const std::string huge_projection =
        R"(PROJCS["P",)" + ed50 +
        R"(,PROJECTION["Transverse_Mercator"],PARAMETER["central_meridian",1e308],)"
        R"(PARAMETER["scale_factor",1e400],PARAMETER["false_easting",-1e999]])";
    for (const std::string& text : {unknown, huge_projection})
    {
        wkt_reader reader;
        coordinate_manager manager;
        // The result is not looked at, because only the datum matters here: it is registered
        // before the projection is read and stays when that fails.
        reader.read_crs_text(text, manager, true);
        EXPECT_NE(manager.geodetic_datum_at(0), nullptr) << text;
    }
    // An ellipsoid of axes beyond floating point is no ellipsoid: refused, naming the axis.
    wkt_reader reader;
    coordinate_manager manager;
    EXPECT_FALSE(reader.read_crs_text(huge, manager, true));
    // Searches for part of the message, since this test is about the offending axis being named
    // with its text as written.
    EXPECT_NE(reader.error.find("Semi-major axis 1e999"), std::string::npos) << reader.error;
}

// The read goes to a coordinate manager first, and that joins the list only when the whole text
// succeeded. A caller can therefore rely on the managers in the list being complete.
TEST(WktReader, AddsToTheTransformManagerOnlyWhatReadWhole)
{
    wkt_reader reader;
    transform_manager managers;
    EXPECT_TRUE(reader.add_crs_text(ed50_utm31, managers, false)) << reader.error;
    ASSERT_EQ(managers.size(), 1u);
    EXPECT_EQ(managers.coordinate_manager_at(0)->name, "ED50 / UTM zone 31N");
    // The meridian has a name but no longitude, so reading fails and nothing is added.
    EXPECT_FALSE(reader.add_crs_text(R"(GEOGCS["X",PRIMEM["P"]])", managers, false));
    EXPECT_FALSE(reader.add_crs(*wkt_object(ed50).child_at(0), managers, false));
    EXPECT_EQ(managers.size(), 1u);
}

TEST(WktReader, AnAreaBecomesTheItemsAreaInRadians)
{
    wkt_reader reader;
    datum_ellipsoid item;
    // The parsed object is a temporary that lives to the end of the full expression. Its child is
    // valid during the call and must not be kept after it.
    ASSERT_TRUE(
        reader.read_item_area(*wkt_object(R"(X[AREA["North Sea",BBOX[-10,2,49,61]]])").child_at(0), item));
    EXPECT_EQ(item.area.name, "North Sea");
    // West is the first number of the box and north the last. Both are converted from degrees, so
    // -10 becomes about -0.1745.
    EXPECT_NEAR(item.area.west.value(), -10.0 * one_degree, 1e-15);
    EXPECT_NEAR(item.area.north.value(), 61.0 * one_degree, 1e-15);
    // A name without a box is refused, as it gives no limits to store.
    EXPECT_FALSE(reader.read_item_area(*wkt_object(R"(X[AREA["no box"]])").child_at(0), item));
}

TEST(WktReader, AProjectedSystemWithoutItsOwnGeographicOneUsesTheLastRead)
{
    wkt_reader reader;
    coordinate_manager manager;
    // The PROJCS follows the GEOGCS as a sibling instead of containing it. The failure table shows
    // the same PROJCS refused when no geographic system comes before it.
    ASSERT_TRUE(reader.read_crs_text(ed50 + R"(,PROJCS["P",)" + utm31_body, manager, false)) << reader.error;
    ASSERT_NE(manager.projection.map(), nullptr);
    // 6378388 is the axis of the ED50 ellipsoid. A fallback to WGS 84 would give 6378137 and be
    // caught.
    EXPECT_NEAR(manager.projection.map()->shape.semi_major_axis, 6378388.0, 1e-9);
    EXPECT_EQ(manager.name, "P");
}

TEST(WktReader, MetadataAloneRegistersNothingAndIsForgottenByTheNextText)
{
    wkt_reader reader;
    coordinate_manager manager;
    // The text holds no coordinate system and still succeeds. The parameter called t arrives as
    // the epoch.
    ASSERT_TRUE(reader.read_crs_text(
        R"(METADATA["setup",PARAMETER["comment","c"],PARAMETER["version",3],)"
        R"(PARAMETER["t",2020.5],PARAMETER["code",42],AREA["Europe",BBOX[-10,2,49,61]]])",
        manager, false));
    EXPECT_EQ(manager.geodetic_datum_at(0), nullptr);
    EXPECT_EQ(reader.metadata.name, "setup");
    EXPECT_EQ(reader.metadata.comment, "c");
    EXPECT_EQ(reader.metadata.version, 3.0);
    EXPECT_EQ(reader.metadata.epoch, 2020.5);
    EXPECT_EQ(reader.metadata.code, 42);
    // Metadata keeps its box in degrees as written, unlike an item's area, which is converted to
    // radians. The numbers are unconverted, so exact comparison works.
    EXPECT_EQ(reader.metadata.area.west.value(), -10.0);
    EXPECT_EQ(reader.metadata.area.north.value(), 61.0);

    coordinate_manager second;
    // Uses the same reader again. Were the metadata not cleared at the start of a text, code 42
    // and epoch 2020.5 would be attributed to this system.
    ASSERT_TRUE(reader.read_crs_text(ed50, second, false));
    EXPECT_EQ(reader.metadata.code, 0);
    EXPECT_EQ(reader.metadata.epoch, 0.0);
    EXPECT_EQ(reader.metadata.name, "");
}

TEST(WktReader, SpheroidsFromInverseFlatteningOrAxesInTheirUnit)
{
    struct row
    {
        std::string text;
        double a;
        double inverse_flattening;
        double unit_factor;
    };
    // The second number is either the inverse flattening or the minor axis. In the second row
    // 6378137 / (6378137 - 6356752.314140356) gives 298.257222101, the same as in the first. In
    // the third the axis of 20925832.16 feet becomes about 6378193.642 metres, while the inverse
    // flattening is a ratio and does not change with the unit.
    const row rows[] = {
        {R"(SPHEROID["GRS 1980",6378137,298.257222101])", 6378137.0, 298.257222101, 1.0},
        {R"(SPHEROID["GRS 1980",6378137,6356752.314140356])", 6378137.0, 298.257222101, 1.0},
        {R"(SPHEROID["Clarke feet",20925832.16,294.97869821,UNIT["foot",0.3048]])", 20925832.16 * 0.3048,
         294.97869821, 0.3048},
    };
    for (const row& r : rows)
    {
        wkt_reader reader;
        datum_ellipsoid shape;
        ASSERT_TRUE(reader.read_spheroid(wkt_object(r.text), shape)) << r.text;
        EXPECT_NEAR(shape.semi_major_axis, r.a, 1e-6) << r.text;
        EXPECT_NEAR(shape.inverse_flattening(), r.inverse_flattening, 1e-8) << r.text;
        EXPECT_NEAR(shape.unit.factor, r.unit_factor, 1e-15) << r.text;
    }
    wkt_reader reader;
    datum_ellipsoid shape;
    EXPECT_FALSE(reader.read_spheroid(wkt_object(R"(SPHEROID["S",6378137])"), shape));
    EXPECT_FALSE(reader.read_spheroid(wkt_object(R"(ELLIPSOID["S",6378137,298])"), shape));
    // Both refusals are in the string because the two calls share a reader, and read_spheroid does
    // not clear what an earlier call left.
    EXPECT_EQ(reader.error, "Not enough parameters in ellipsoid. Not of type spheroid. ");
}

TEST(WktReader, APrimeMeridianIsInDegreesWhateverTheSystemsAngularUnit)
{
    wkt_reader reader;
    coordinate_manager manager;
    std::string datum_name;
    // The raw strings need the w delimiter: the name NTF (Paris) contains a closing bracket
    // followed by a quote, which would end a plain raw string.
    ASSERT_TRUE(reader.read_geographic_crs_text(
        R"w(GEOGCS["NTF (Paris)",DATUM["NTF",SPHEROID["Clarke 1880 (IGN)",6378249.2,293.466021293627]],)w"
        R"w(PRIMEM["Paris",2.33722917,AUTHORITY["EPSG","8903"]],UNIT["grad",0.015707963267949]])w",
        datum_name, manager));
    // The lookup takes the system's name, as does the name handed back in datum_name. NTF is just
    // the name of the DATUM node.
    const geodetic_datum* datum = manager.find_geodetic_datum("NTF (Paris)");
    ASSERT_NE(datum, nullptr);
    EXPECT_EQ(datum_name, "NTF (Paris)");
    // The UNIT is the grad, yet the longitude is taken as degrees. Read as grads, 2.33722917 would
    // come out as about 2.1035 degrees.
    EXPECT_NEAR(datum->prime_meridian.longitude, 2.33722917 * one_degree, 1e-15);
    EXPECT_EQ(datum->prime_meridian.authority.code, 8903);
    EXPECT_NEAR(manager.angular_unit.factor, 0.015707963267949, 1e-15);

    coordinate_manager plain;
    // No UNIT is given, so the angular unit falls back to the degree.
    ASSERT_TRUE(reader.read_geographic_crs_text(R"(GEOGCS["G",DATUM["D"]])", datum_name, plain));
    EXPECT_NEAR(plain.angular_unit.factor, one_degree, 1e-15);
    // A DATUM without SPHEROID keeps the WGS 84 ellipsoid.
    EXPECT_NEAR(plain.geodetic_datum_at(0)->ellipsoid.semi_major_axis, 6378137.0, 1e-9);
}

TEST(WktReader, ACompoundSystemIsNamedAlsoWhenAChildFails)
{
    wkt_reader reader;
    coordinate_manager manager;
    // The first child is complete and the second has a meridian without longitude, so the failure
    // comes after the projection has been stored.
    EXPECT_FALSE(reader.read_crs_text(R"(COMPD_CS["C",)" + ed50_utm31 +
                                          R"(,GEOGCS["B",PRIMEM["P"]],AUTHORITY["EPSG","7405"]])",
                                      manager, false));
    EXPECT_EQ(reader.error,
              "Not enough parameters in meridian. Could not construct Geographic CRSGeographic CRS "
              "failure inside a Compound CRS. Creation of Compound Survey CRS failed. ");
    // Name, authority and the good child remain in the manager although the read returned false.
    // Nothing is rolled back, so a caller has to check the result before using the manager.
    EXPECT_EQ(manager.name, "C");
    EXPECT_EQ(manager.authority.code, 7405);
    EXPECT_NE(manager.projection.map(), nullptr);
}

TEST(WktReader, EngineeringGridsByTheirExactName)
{
    // The two point pairs send (0, 0) to (1000, 2000) and (100, 0) to (1000, 2100). A step of 100
    // along x becomes 100 along y, which is a quarter turn at scale 1. The x_scale of 5 must have
    // no effect, since the points already fix the scale. "X Global" checks that case and blanks do
    // not matter in parameter names.
    const std::string two_points = R"(PARAM_MT["engineering",PARAMETER["x_local",0],PARAMETER["y_local",0],)"
                                   R"(PARAMETER["X Global",1000],PARAMETER["y_global",2000],)"
                                   R"(PARAMETER["x_local_to",100],PARAMETER["y_local_to",0],)"
                                   R"(PARAMETER["x_global_to",1000],PARAMETER["y_global_to",2100],)"
                                   R"(PARAMETER["x_scale",5]])";
    wkt_reader reader;
    engineering_grid grid;
    ASSERT_TRUE(reader.read_engineering_grid(wkt_object(two_points), grid)) << reader.error;
    // The grid's own direction runs from global to local, so the inverse is what takes the local
    // point to its global position.
    const point3 global = grid.inverse()->apply({100.0, 0.0, 0.0});
    EXPECT_NEAR(global[0], 1000.0, 1e-6);
    EXPECT_NEAR(global[1], 2100.0, 1e-6);

    // The first row has two parameters, so only the capital letter can be the reason for refusal.
    // The second has the right name and too few parameters.
    const failure_row rows[] = {
        {R"(PARAM_MT["Engineering",PARAMETER["x_local",1],PARAMETER["x_global",2]])",
         "Not of type param_mt and name of engineering grid. ", "capital E"},
        {R"(PARAM_MT["engineering",PARAMETER["x_local",1]])", "Not enough parameters in engineering grid. ",
         "one parameter"},
    };
    for (const failure_row& row : rows)
    {
        wkt_reader failing;
        EXPECT_FALSE(failing.read_engineering_grid(wkt_object(row.text), grid)) << row.label;
        EXPECT_EQ(failing.error, row.error) << row.label;
    }
}

TEST(WktReader, ALocalSurveySystemRegistersItsBaseAndEngineeringDatum)
{
    const std::string engineering =
        R"(PARAM_MT["engineering",PARAMETER["x_local",0],PARAMETER["x_global",500000],)"
        R"(PARAMETER["y_global",6000000],PARAMETER["x_scale",1],PARAMETER["y_scale",1]])";
    // The same system is read with both spellings. A grid whose name does not match is passed over
    // without failing the read, so its absence shows only in the manager.
    for (const std::string name : {"engineering", "Engineering"})
    {
        std::string text =
            R"(FITTED_CS["Site",)" + engineering + "," + ed50_utm31 + R"(,DATUM["Site datum"]])";
        // Swaps the first occurrence only, which is the grid's name. The 11 is the length of
        // "engineering".
        text.replace(text.find("engineering"), 11, name);
        wkt_reader reader;
        coordinate_manager manager;
        ASSERT_TRUE(reader.read_crs_text(text, manager, false)) << reader.error;
        EXPECT_NE(manager.projection.map(), nullptr);
        const bool recognised = name == "engineering";
        // held_grid is null when no grid was recognised, while the projected base is registered
        // either way.
        EXPECT_EQ(manager.engineering.held_grid() != nullptr, recognised) << name;
        if (recognised)
        {
            // The engineering datum takes its name from the FITTED_CS and its identity from the
            // DATUM inside, the same split as with a geodetic datum.
            EXPECT_EQ(manager.engineering.name, "Site");
            EXPECT_EQ(manager.engineering.identity.name, "Site datum");
        }
    }
}

TEST(WktReader, ATransformWhoseFirstChildIsTheEngineeringGridSetsIt)
{
    wkt_reader reader;
    coordinate_manager manager;
    // The grid comes in a TRANSFORM beside the projected system, not in a FITTED_CS around it. One
    // local and one global coordinate are enough for it to be accepted.
    ASSERT_TRUE(reader.read_crs_text(ed50_utm31 +
                                         R"(,TRANSFORM[PARAM_MT["engineering",PARAMETER["x_local",1],)"
                                         R"(PARAMETER["x_global",500001]]])",
                                     manager, false))
        << reader.error;
    EXPECT_NE(manager.engineering.held_grid(), nullptr);
}
} // namespace
