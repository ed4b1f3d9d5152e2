/*
 * Checks how coordinate system texts in WKT become an EpsgCrsCodes record. The main test runs a
 * table of texts through IdentifyCrsText and compares four codes and the completeness flag; for
 * rows that name a projinfo result, the record and a real projinfo run must both agree with it.
 * The other tests look at further fields of the record, at null and broken input, at a database
 * without a dataset and at the reading of AUTHORITY nodes.
 */
#include "epsg/EpsgDatabase.h"
#include "epsg/tests/EpsgTestDatasets.h"
#include "geo2/wkt/wkt_object.h"
#include "testsupport/Programs.h"
#include <gtest/gtest.h>
#include <sstream>

namespace
{
using Vek::geo2::epsg_code;
using Vek::geo2::EpsgCrsCodes;
using Vek::geo2::EpsgDatabase;

// This text and the two after it state no AUTHORITY, so their codes have to be found from names
// and figures. Each is one closed node without a trailing comma, ready to be nested in a PROJCS or
// COMPD_CS.
const std::string kWgs84 =
    R"(GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137,298.257223563]],)"
    R"(PRIMEM["Greenwich",0],UNIT["Degree",0.0174532925199433]])";
const std::string kNad83 =
    R"(GEOGCS["GCS_North_American_1983",DATUM["D_North_American_1983",SPHEROID["GRS_1980",6378137,298.257222101]],)"
    R"(PRIMEM["Greenwich",0],UNIT["Degree",0.0174532925199433]])";
const std::string kAmersfoort =
    R"(GEOGCS["GCS_Amersfoort",DATUM["D_Amersfoort",SPHEROID["Bessel_1841",6377397.155,299.1528128]],)"
    R"(PRIMEM["Greenwich",0],UNIT["Degree",0.0174532925199433]])";

// Wraps a geographic system in a projected one with the fixed UTM values: false easting 500000,
// scale 0.9996, origin on the equator, metres. Only the central meridian and the false northing
// tell zones apart. Zone = (meridian + 183) / 6, so 3 gives 31 and -93 gives 15, while 4 gives no
// whole number; a northing of 10000000 marks the southern half.
std::string TransverseMercator(const std::string& name, const std::string& geogcs, double centralMeridian,
                               double falseNorthing)
{
    std::ostringstream text;
    // With the default of six digits the stream would write 10000000 as 1e+07; 17 digits print it
    // in full and keep a double's value.
    text.precision(17);
    text << "PROJCS[\"" << name << "\"," << geogcs << ",PROJECTION[\"Transverse_Mercator\"],"
         << "PARAMETER[\"False_Easting\",500000],PARAMETER[\"False_Northing\"," << falseNorthing << "],"
         << "PARAMETER[\"Central_Meridian\"," << centralMeridian << "],PARAMETER[\"Scale_Factor\",0.9996],"
         << "PARAMETER[\"Latitude_Of_Origin\",0],UNIT[\"Meter\",1]]";
    return text.str();
}

// The EPSG code projinfo (PROJ, Debian proj-bin) identifies first, as "EPSG:code" or "EPSG:a+b" for a
// compound of two systems; empty when it identifies none.
std::string ProjinfoIdentification(const std::string& wkt)
{
    // Starts the external projinfo program, so it has to be installed where the tests run. The
    // whole WKT travels as one argument.
    const std::string output = Vek::TestSupport::run_program(
        {"projinfo", "--identify", "--authority", "EPSG", "-o", "WKT1_GDAL", wkt});
    std::istringstream lines(output);
    // The search for the second colon starts at index 5, just past the one in "EPSG:", so
    // "EPSG:32631: 100 %" is cut to "EPSG:32631". Lines before the first match are skipped.
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("EPSG:"))
            return line.substr(0, line.find(':', 5));
    return {};
}

// The most specific code of the record, in projinfo's form.
std::string MostSpecific(const EpsgCrsCodes& codes)
{
    // The order matters because a record also holds the codes of its parts. The compound 7415
    // comes with 28992, 4289 and 5709, and only by asking for the compound first does the result
    // become "EPSG:7415". In the same way the projected code must come before that of its base
    // system.
    for (const epsg_code code :
         {codes.compoundCrsCode, codes.projectedCrsCode, codes.geographicCrsCode, codes.verticalCrsCode})
        if (code != 0)
            return "EPSG:" + std::to_string(code);
    return {};
}

// GoogleTest builds a new fixture object for each test, so each one opens its own database and no
// state passes between them.
class EpsgIdentification : public ::testing::Test
{
protected:
    EpsgDatabase db{Vek::geo2::fixtures::ProjDataset()};
};

// Covers the ways to a code: a stated authority, a name, a datum, or the projection's parameters.
// The renamed texts near the end of the table have a name that is no help, so the match has to
// rest on method and parameters.
TEST_F(EpsgIdentification, TextsIdentifyAsProjinfoIdentifiesThem)
{
    struct Row
    {
        // Shown with each failed check, since the loop alone would not tell which row failed.
        const char* label;
        std::string wkt;
        // For a projected text this is the base system. When only the projected code 32631 is
        // stated, 4326 still follows from it, although the nested GEOGCS has invented names and a
        // spheroid of 1,1. A datum alone is enough if it leads to one system: 6258 gives 4258, but
        // 1036 has two current geographic systems and leaves 0.
        epsg_code geographic;
        // Parameters are matched by meaning, not by their order or name: Lambert 93 lists parallel
        // 44 before 49 and is still 2154, and the polar rows give their standard parallel, -71 or
        // 70, as latitude_of_origin. The Texas row has its offsets in US survey feet, where
        // 1968500 is 600000 metres. With the meridian at 4 no zone fits, so the projected code is
        // 0 while the base system is still found.
        epsg_code projected;
        // Filled for a VERT_CS on its own, by name or through its datum, unit and axis direction.
        // Inside a compound it depends on the compound being recognised: "NAP height" gives 5709
        // under the known name of 7415 but 0 under "UTM31 + NAP".
        epsg_code vertical;
        // Found through the compound's own name in these rows. If that is unknown, the codes of
        // the horizontal part are kept and this stays 0.
        epsg_code compound;
        // Expected both as return value and as the record's flag. It is false for a height system
        // alone even when its code is found, and for a FITTED_CS even though the system inside it
        // is identified as 32631.
        bool complete;
        // What projinfo identifies first, where it agrees with this identification.
        const char* projinfo;
    };
    // A zero means that no code is expected. The rows for 3857 and 3395 belong together: both are
    // Mercator_1SP with the same parameters, and the web form is marked by its PROJ4 extension,
    // where a and b are both 6378137, a sphere. In the row with two objects, the height system
    // after the first object must leave no trace in the record.
    const Row rows[] = {
        {"GCS_ and D_ names", kWgs84, 4326, 0, 0, 0, true, "EPSG:4326"},
        {"authority",
         R"(GEOGCS["x",DATUM["y",SPHEROID["z",6378137,298.257223563]],AUTHORITY["EPSG","4326"]])", 4326, 0, 0,
         0, true, nullptr},
        {"datum of ETRS89",
         R"(GEOGCS["GCS_ETRS_1989",DATUM["D_ETRS_1989",SPHEROID["GRS_1980",6378137,298.257222101]],)"
         R"(PRIMEM["Greenwich",0],UNIT["Degree",0.0174532925199433]])",
         4258, 0, 0, 0, true, "EPSG:4258"},
        {"NAD83", kNad83, 4269, 0, 0, 0, true, "EPSG:4269"},
        {"Amersfoort", kAmersfoort, 4289, 0, 0, 0, true, "EPSG:4289"},
        {"UTM without authority", TransverseMercator("UTM 31N", kWgs84, 3, 0), 4326, 32631, 0, 0, true,
         "EPSG:32631"},
        {"UTM south of the equator", TransverseMercator("UTM 33S", kWgs84, 15, 10000000), 4326, 32733, 0, 0,
         true, "EPSG:32733"},
        {"NAD83 UTM", TransverseMercator("NAD83 / UTM 15", kNad83, -93, 0), 4269, 26915, 0, 0, true,
         "EPSG:26915"},
        {"UTM of no zone", TransverseMercator("Off zone", kWgs84, 4, 0), 4326, 0, 0, 0, false, nullptr},
        {"national grid by parameters",
         R"(PROJCS["RD_New",)" + kAmersfoort +
             R"(,PROJECTION["Double_Stereographic"],PARAMETER["False_Easting",155000],)"
             R"(PARAMETER["False_Northing",463000],PARAMETER["Central_Meridian",5.38763888888889],)"
             R"(PARAMETER["Scale_Factor",0.9999079],PARAMETER["Latitude_Of_Origin",52.15616055555555],)"
             R"(UNIT["Meter",1]])",
         4289, 28992, 0, 0, true, "EPSG:28992"},
        {"Lambert parallels south first",
         R"(PROJCS["Lambert 93",GEOGCS["RGF93 v1",DATUM["Reseau_Geodesique_Francais_1993_v1",)"
         R"(SPHEROID["GRS 1980",6378137,298.257222101]],PRIMEM["Greenwich",0],)"
         R"(UNIT["degree",0.0174532925199433]],PROJECTION["Lambert_Conformal_Conic_2SP"],)"
         R"(PARAMETER["standard_parallel_1",44],PARAMETER["standard_parallel_2",49],)"
         R"(PARAMETER["latitude_of_origin",46.5],PARAMETER["central_meridian",3],)"
         R"(PARAMETER["false_easting",700000],PARAMETER["false_northing",6600000],UNIT["metre",1]])",
         4171, 2154, 0, 0, true, "EPSG:2154"},
        {"British National Grid by parameters",
         R"(PROJCS["British_National_Grid",GEOGCS["OSGB36",DATUM["Ordnance_Survey_of_Great_Britain_1936",)"
         R"(SPHEROID["Airy_1830",6377563.396,299.3249646]],PRIMEM["Greenwich",0],)"
         R"(UNIT["Degree",0.0174532925199433]],PROJECTION["Transverse_Mercator"],PARAMETER["False_Easting",400000],)"
         R"(PARAMETER["False_Northing",-100000],PARAMETER["Central_Meridian",-2],)"
         R"(PARAMETER["Scale_Factor",0.9996012717],PARAMETER["Latitude_Of_Origin",49],UNIT["Meter",1]])",
         4277, 27700, 0, 0, true, "EPSG:27700"},
        {"state plane in US survey feet",
         R"(PROJCS["NAD_1983_StatePlane_Texas_South_Central_FIPS_4204_Feet",)" + kNad83 +
             R"(,PROJECTION["Lambert_Conformal_Conic"],PARAMETER["False_Easting",1968500],)"
             R"(PARAMETER["False_Northing",13123333.333],PARAMETER["Central_Meridian",-99],)"
             R"(PARAMETER["Standard_Parallel_1",28.38333333333333],PARAMETER["Standard_Parallel_2",30.28333333333334],)"
             R"(PARAMETER["Latitude_Of_Origin",27.83333333333333],UNIT["Foot_US",0.3048006096012192]])",
         4269, 2278, 0, 0, true, "EPSG:2278"},
        {"dataset names",
         R"(PROJCS["ETRS89 / UTM zone 32N",GEOGCS["ETRS89",DATUM["European_Terrestrial_Reference_System_1989",)"
         R"(SPHEROID["GRS 1980",6378137,298.257222101]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]],)"
         R"(PROJECTION["Transverse_Mercator"],PARAMETER["central_meridian",9],UNIT["metre",1]])",
         4258, 25832, 0, 0, true, nullptr},
        {"compound national grid by name",
         R"(COMPD_CS["Amersfoort / RD New + NAP height",PROJCS["Amersfoort / RD New",)" + kAmersfoort +
             R"(,PROJECTION["Oblique_Stereographic"],PARAMETER["latitude_of_origin",52.1561605555556],)"
             R"(PARAMETER["central_meridian",5.38763888888889],PARAMETER["scale_factor",0.9999079],)"
             R"(PARAMETER["false_easting",155000],PARAMETER["false_northing",463000],UNIT["metre",1]],)"
             R"(VERT_CS["NAP height",VERT_DATUM["Normaal Amsterdams Peil",2005],UNIT["metre",1],)"
             R"(AXIS["Gravity-related height",UP]]])",
         4289, 28992, 5709, 7415, true, "EPSG:7415"},
        {"projected authority alone",
         R"(PROJCS["x",GEOGCS["y",DATUM["z",SPHEROID["s",1,1]]],PROJECTION["Transverse_Mercator"],)"
         R"(AUTHORITY["EPSG","32631"]])",
         4326, 32631, 0, 0, true, nullptr},
        {"compound by name",
         R"(COMPD_CS["WGS 84 + EGM96 height",)" + kWgs84 +
             R"(,VERT_CS["EGM96 height",VERT_DATUM["EGM96 geoid",2005],UNIT["metre",1],)"
             R"(AXIS["Gravity-related height",UP]]])",
         4326, 0, 5773, 9707, true, "EPSG:9707"},
        {"compound of unknown name",
         R"(COMPD_CS["UTM31 + NAP",)" + TransverseMercator("UTM 31N", kWgs84, 3, 0) +
             R"(,VERT_CS["NAP height",VERT_DATUM["Normaal Amsterdams Peil",2005],)"
             R"(UNIT["metre",1],AXIS["Up",UP]]])",
         4326, 32631, 0, 0, false, nullptr},
        {"NAVD88 height",
         R"(VERT_CS["NAVD88 height",VERT_DATUM["North American Vertical Datum 1988",2005],UNIT["metre",1],)"
         R"(AXIS["Gravity-related height",UP]])",
         0, 0, 5703, 0, false, "EPSG:5703"},
        {"EGM2008 geoid",
         R"(VERT_CS["EGM2008 geoid",VERT_DATUM["EGM2008 geoid",2005],UNIT["metre",1],AXIS["Up",UP]])", 0, 0,
         3855, 0, false, "EPSG:3855"},
        {"RH2000",
         R"(VERT_CS["RH2000",VERT_DATUM["Rikets hojdsystem 2000",2005],UNIT["metre",1],AXIS["Up",UP]])", 0, 0,
         5613, 0, false, "EPSG:5613"},
        {"vertical through its datum",
         R"(VERT_CS["Local depth",VERT_DATUM["NAVD 88",2005],UNIT["US survey foot",0.304800609601219],)"
         R"(AXIS["Depth",DOWN]])",
         0, 0, 6358, 0, false, nullptr},
        {"only the first of two objects",
         kWgs84 + R"(,VERT_CS["EGM96 height",VERT_DATUM["EGM96 geoid",2005]])", 4326, 0, 0, 0, true, nullptr},
        {"FITTED_CS",
         R"(FITTED_CS["grid",PARAM_MT["Affine"],)" + TransverseMercator("UTM 31N", kWgs84, 3, 0) + "]", 4326,
         32631, 0, 0, false, nullptr},
        {"datum stated by authority",
         R"(GEOGCS["x",DATUM["y",SPHEROID["GRS 1980",6378137,298.257222101],AUTHORITY["EPSG","6258"]]])",
         4258, 0, 0, 0, true, nullptr},
        {"datum of two current geographic systems",
         R"(GEOGCS["x",DATUM["y",SPHEROID["GRS 1980",6378137,298.257222101],AUTHORITY["EPSG","1036"]]])", 0,
         0, 0, 0, false, nullptr},
        // projinfo's WKT1 texts of the systems, their AUTHORITY nodes removed and the systems renamed.
        {"polar stereographic south of a standard parallel, renamed",
         R"(PROJCS["Renamed 3031",GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]],)"
         R"(PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]],PROJECTION["Polar_Stereographic"],)"
         R"(PARAMETER["latitude_of_origin",-71],PARAMETER["central_meridian",0],PARAMETER["false_easting",0],)"
         R"(PARAMETER["false_northing",0],UNIT["metre",1]])",
         4326, 3031, 0, 0, true, "EPSG:3031"},
        {"polar stereographic north of a standard parallel, renamed",
         R"(PROJCS["Renamed 3413",GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]],)"
         R"(PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]],PROJECTION["Polar_Stereographic"],)"
         R"(PARAMETER["latitude_of_origin",70],PARAMETER["central_meridian",-45],PARAMETER["false_easting",0],)"
         R"(PARAMETER["false_northing",0],UNIT["metre",1]])",
         4326, 3413, 0, 0, true, "EPSG:3413"},
        {"Albers of Australia by its centre, renamed",
         R"(PROJCS["Renamed 3577",GEOGCS["GDA94",DATUM["Geocentric_Datum_of_Australia_1994",)"
         R"(SPHEROID["GRS 1980",6378137,298.257222101]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]],)"
         R"(PROJECTION["Albers_Conic_Equal_Area"],PARAMETER["latitude_of_center",0],)"
         R"(PARAMETER["longitude_of_center",132],PARAMETER["standard_parallel_1",-18],)"
         R"(PARAMETER["standard_parallel_2",-36],PARAMETER["false_easting",0],PARAMETER["false_northing",0],)"
         R"(UNIT["metre",1],AXIS["Easting",EAST],AXIS["Northing",NORTH]])",
         4283, 3577, 0, 0, true, "EPSG:3577"},
        {"web Mercator written as Mercator_1SP on a sphere, renamed",
         R"(PROJCS["Renamed 3857",GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]],)"
         R"(PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]],PROJECTION["Mercator_1SP"],)"
         R"(PARAMETER["central_meridian",0],PARAMETER["scale_factor",1],PARAMETER["false_easting",0],)"
         R"(PARAMETER["false_northing",0],UNIT["metre",1],AXIS["Easting",EAST],AXIS["Northing",NORTH],)"
         R"(EXTENSION["PROJ4","+proj=merc +a=6378137 +b=6378137 +lat_ts=0 +lon_0=0 +x_0=0 +y_0=0 +k=1 +units=m )"
         R"(+nadgrids=@null +wktext +no_defs"]])",
         4326, 3857, 0, 0, true, "EPSG:3857"},
        {"Albers of the conterminous United States by its centre, renamed",
         R"(PROJCS["Renamed 5070",GEOGCS["NAD83",DATUM["North_American_Datum_1983",)"
         R"(SPHEROID["GRS 1980",6378137,298.257222101]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]],)"
         R"(PROJECTION["Albers_Conic_Equal_Area"],PARAMETER["latitude_of_center",23],)"
         R"(PARAMETER["longitude_of_center",-96],PARAMETER["standard_parallel_1",29.5],)"
         R"(PARAMETER["standard_parallel_2",45.5],PARAMETER["false_easting",0],PARAMETER["false_northing",0],)"
         R"(UNIT["metre",1],AXIS["Easting",EAST],AXIS["Northing",NORTH]])",
         4269, 5070, 0, 0, true, "EPSG:5070"},
        {"World Mercator is not the web form",
         R"(PROJCS["Renamed 3395",GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]],)"
         R"(PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]],PROJECTION["Mercator_1SP"],)"
         R"(PARAMETER["central_meridian",0],PARAMETER["scale_factor",1],PARAMETER["false_easting",0],)"
         R"(PARAMETER["false_northing",0],UNIT["metre",1]])",
         4326, 3395, 0, 0, true, "EPSG:3395"},
        {"unknown",
         R"(GEOGCS["Unknown",DATUM["Unknown datum",SPHEROID["foo",6378000,300]],PRIMEM["Greenwich",0],)"
         R"(UNIT["degree",0.0174532925199433]])",
         0, 0, 0, 0, false, nullptr},
    };
    for (const Row& row : rows)
    {
        // A fresh record for each row keeps the codes of one text from hiding a miss in the next.
        EpsgCrsCodes codes;
        EXPECT_EQ(db.IdentifyCrsText(row.wkt, codes), row.complete) << row.label;
        EXPECT_EQ(codes.geographicCrsCode, row.geographic) << row.label;
        EXPECT_EQ(codes.projectedCrsCode, row.projected) << row.label;
        EXPECT_EQ(codes.verticalCrsCode, row.vertical) << row.label;
        EXPECT_EQ(codes.compoundCrsCode, row.compound) << row.label;
        EXPECT_EQ(codes.complete, row.complete) << row.label;
        // The check for null is needed because comparing a std::string with a null pointer is
        // undefined. It also limits the starting of projinfo to the rows that expect an answer
        // from it.
        if (row.projinfo != nullptr)
        {
            // Both results are held against the same literal, so a failure shows whether the
            // record or the installed projinfo moved away from it.
            EXPECT_EQ(MostSpecific(codes), row.projinfo) << row.label;
            EXPECT_EQ(ProjinfoIdentification(row.wkt), row.projinfo) << row.label;
        }
    }
}

TEST_F(EpsgIdentification, StatedGeographicSystemFillsTheRecord)
{
    // The name is none the dataset knows: the authority alone identifies it.
    const std::string text =
        R"(GEOGCS["Seventy-two",DATUM["x",SPHEROID["WGS 72",6378135,298.26]],)"
        R"(PRIMEM["Greenwich",0],UNIT["Degree",0.0174532925199433],AUTHORITY["EPSG","4322"]])";
    EpsgCrsCodes codes;
    // ASSERT stops the test here, because the fields below mean little if the text was not
    // identified.
    ASSERT_TRUE(db.IdentifyCrsText(text, codes));
    EXPECT_EQ(codes.geographicCrsCode, 4322);
    // The text mentions no geocentric system; the code is filled in from the geographic one that
    // was found.
    EXPECT_EQ(codes.geocentricCrsCode, 4984);
    EXPECT_EQ(codes.horizontalUnitCode, 9102);
    // Stays 0 although the geographic system is known: the DATUM node has an unknown name and no
    // AUTHORITY of its own.
    EXPECT_EQ(codes.datumCode, 0);
    EXPECT_EQ(codes.areaOfUseCode, db.GetCrsAreaCode(4322));
    // Without this line the comparison above would also pass if both sides were 0.
    EXPECT_NE(codes.areaOfUseCode, 0);
    EXPECT_TRUE(codes.horizontalIdentified);
    EXPECT_FALSE(codes.verticalIdentified);
}

TEST_F(EpsgIdentification, MatchedProjectionGivesMethodAndUnit)
{
    EpsgCrsCodes codes;
    ASSERT_TRUE(db.IdentifyCrsText(TransverseMercator("UTM 31N", kWgs84, 3, 0), codes));
    // The text gives only the name "Transverse_Mercator" and the unit "Meter"; 9807 and 9001 are
    // the codes found for them.
    EXPECT_EQ(codes.projectionMethodCode, 9807);
    EXPECT_EQ(codes.horizontalUnitCode, 9001);
    // The same record is used again. Identification is incomplete this time, yet the method must
    // still be reported.
    ASSERT_FALSE(db.IdentifyCrsText(TransverseMercator("Off zone", kWgs84, 4, 0), codes));
    EXPECT_EQ(codes.projectionMethodCode, 9807) << "the first method the PROJECTION name suggests";
}

TEST_F(EpsgIdentification, VerticalSystemThroughItsDatum)
{
    // The name "Local depth" is no help, so the stated datum 5103 has to lead to the system. Unit
    // and axis then decide among the systems on that datum: feet pointing down give 6358, whereas
    // the NAVD88 height in metres is 5703.
    const std::string text = R"(VERT_CS["Local depth",VERT_DATUM["x",2005,AUTHORITY["EPSG","5103"]],)"
                             R"(UNIT["US survey foot",0.304800609601219],AXIS["Depth",DOWN]])";
    EpsgCrsCodes codes;
    // False although every vertical field below is filled, since a height system alone does not
    // make a complete record.
    EXPECT_FALSE(db.IdentifyCrsText(text, codes));
    EXPECT_EQ(codes.verticalDatumCode, 5103);
    EXPECT_EQ(codes.verticalUnitCode, 9003);
    EXPECT_EQ(codes.verticalCrsCode, 6358);
    EXPECT_TRUE(codes.verticalIdentified);

    // A bare VERT_CS node is no top-level object: its first child stands for the system.
    const Vek::geo2::wkt::wkt_object parsed(text);
    EXPECT_FALSE(db.IdentifyCrs(parsed.first_child(), codes));
    // The record still held 6358 from the call before, so 0 shows that a failed call clears old
    // codes.
    EXPECT_EQ(codes.verticalCrsCode, 0);
}

TEST_F(EpsgIdentification, NothingToIdentify)
{
    EpsgCrsCodes codes;
    // An old value is planted so that the check after the call can tell a cleared record from an
    // untouched one.
    codes.geographicCrsCode = 99;
    EXPECT_FALSE(db.IdentifyCrs(nullptr, codes));
    EXPECT_EQ(codes.geographicCrsCode, 0);
    // A default-constructed node that was never given a text.
    const Vek::geo2::wkt::wkt_object leaf;
    EXPECT_FALSE(db.IdentifyCrs(&leaf, codes));
    // The bracket is never closed. Bad text has to come back as false, because an exception
    // leaving the call would fail the test.
    EXPECT_FALSE(db.IdentifyCrsText("GEOGCS[", codes));
}

TEST_F(EpsgIdentification, ClosedDatasetKeepsOnlyStatedCodes)
{
    EpsgDatabase closed("");
    EpsgCrsCodes codes;
    // Both levels state their code, so nothing has to be looked up and the result is complete. The
    // second text has only names, which cannot be resolved here.
    EXPECT_TRUE(closed.IdentifyCrsText(
        R"(PROJCS["x",GEOGCS["y",AUTHORITY["EPSG","4326"]],AUTHORITY["EPSG","32631"]])", codes));
    EXPECT_EQ(codes.projectedCrsCode, 32631);
    EXPECT_FALSE(closed.IdentifyCrsText(kWgs84, codes));
}

// GetAuthorityCode is static, so this test needs neither the fixture nor a dataset.
TEST(EpsgAuthorityCode, OnlyTheNodesOwnEpsgAuthority)
{
    struct Row
    {
        const char* wkt;
        epsg_code code;
    };
    // The authority name is compared with case, so "epsg" gives 0. A foreign authority is passed
    // over and the next one read, which gives 9002. A code that is no number or is absent gives 0,
    // and so does an AUTHORITY that sits one level deeper, inside X.
    const Row rows[] = {{R"(UNIT["m",1,AUTHORITY["EPSG","9001"]])", 9001},
                        {R"(UNIT["m",1,AUTHORITY["epsg","9001"]])", 0},
                        {R"(UNIT["m",1,AUTHORITY["ESRI","9001"],AUTHORITY["EPSG","9002"]])", 9002},
                        {R"(UNIT["m",1,AUTHORITY["EPSG","x"]])", 0},
                        {R"(UNIT["m",1,AUTHORITY["EPSG"]])", 0},
                        {R"(UNIT["m",1,X[AUTHORITY["EPSG","9001"]]])", 0}};
    for (const Row& row : rows)
    {
        // The parsed object is a root around the text; the UNIT node is its first child.
        const Vek::geo2::wkt::wkt_object root(row.wkt);
        EXPECT_EQ(EpsgDatabase::GetAuthorityCode(root.first_child()), row.code) << row.wkt;
    }
    EXPECT_EQ(EpsgDatabase::GetAuthorityCode(nullptr), 0);
}
} // namespace
