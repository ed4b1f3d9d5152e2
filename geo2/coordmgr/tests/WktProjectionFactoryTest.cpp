// The projection factory's recognition of method names as WKT producers write them, the parameters each
// form takes, and the projection node reader's units, name and authority.
#include "geo2/coordmgr/wkt_reader/projection_factory.h"
#include "geo2/coordmgr/wkt_reader/wkt_reader.h"
#include "geo2/projections/methods/albers_equal_area.h"
#include "geo2/projections/methods/american_polyconic.h"
#include "geo2/projections/methods/cassini_soldner.h"
#include "geo2/projections/methods/equidistant_cylindrical.h"
#include "geo2/projections/methods/hotine_oblique_mercator.h"
#include "geo2/projections/methods/lambert_azimuthal_equal_area.h"
#include "geo2/projections/methods/lambert_conic_conformal.h"
#include "geo2/projections/methods/mercator.h"
#include "geo2/projections/methods/new_zealand_map_grid.h"
#include "geo2/projections/methods/stereographic.h"
#include "geo2/projections/methods/tangent_plane.h"
#include "geo2/projections/methods/transverse_mercator.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <typeindex>

namespace
{
using namespace Vek::geo2;
using Vek::geo2::wkt::wkt_object;
using Vek::geo2::wkt::wkt_parameter_list;

// Feeds WKT fragments to the projection factory and to the projection node reader, and checks the
// class that comes out, its parameters, or the refusal. This helper wraps a bare parameter list in
// a dummy element, because the parser returns a container whose first child is the element itself.
// The create helper passes that list to the factory with WGS 84 and fixed units. Tests that need
// another ellipsoid, the web Mercator flag or the refusal text call the factory directly, and the
// reader tests parse a whole PROJCS and hand over its node.
wkt_parameter_list parameters_of(const std::string& parameters)
{
    return Vek::geo2::wkt::read_parameter_list(*wkt_object("X[" + parameters + "]").child_at(0));
}

// Parameters are read in degrees, metres and unity. The web flag and the refusal text are left at
// their defaults, so a null result is the only sign of failure that a caller of this helper sees.
std::unique_ptr<map_projection> create(const std::string& method, const std::string& parameters)
{
    return Vek::geo2::wkt::create_map_projection(datum_ellipsoid_wgs_84(), method, parameters_of(parameters),
                                                 unit_of_measure_degree(), unit_of_measure_meter(),
                                                 unit_of_measure_unity());
}

// The parameters are as much a part of the case as the name, since one name can lead to two
// classes depending on what comes with it.
struct name_row
{
    std::string method;
    std::string parameters;
    // A type_info cannot be copied into a table, so the row holds the type_index made from it.
    std::type_index expected;
};

TEST(WktProjectionFactory, RecognisesMethodNamesByTheirWords)
{
    // The fragments build on one another so that each method gets a set it accepts. The factory
    // refuses a required parameter that is missing as well as one the method does not take, so a
    // fragment cannot be swapped freely between rows.
    const std::string meridian = R"(PARAMETER["central_meridian",3])";
    const std::string origin = meridian + R"(,PARAMETER["latitude_of_origin",45])";
    const std::string pole = meridian + R"(,PARAMETER["latitude_of_origin",90])";
    // Names the centre with other words than the origin fragment does. The two azimuthal equal
    // area rows use one fragment each and expect the same class, so that method has to accept both
    // spellings.
    const std::string centre = R"(PARAMETER["longitude_of_center",7],PARAMETER["latitude_of_center",46])";
    const std::string azimuth = centre + R"(,PARAMETER["azimuth",30])";
    const std::string one_parallel = meridian + R"(,PARAMETER["standard_parallel_1",30])";
    const std::string two_parallels =
        origin + R"(,PARAMETER["standard_parallel_1",30])" + R"(,PARAMETER["standard_parallel_2",40])";
    // Lambert_Conformal_Conic stands here twice. With standard parallels 30 and 40 it has to
    // become the 2SP class, and with only the latitude of origin 45 the 1SP class. The names also
    // mix underscores, hyphens, blanks and brackets, as in Gauss_Kruger and Gauss-Boaga, so
    // matching must not depend on one separator.
    const name_row rows[] = {
        {"Transverse_Mercator", meridian, typeid(transverse_mercator)},
        {"Gauss_Kruger", meridian, typeid(transverse_mercator)},
        {"Gauss-Boaga", meridian, typeid(transverse_mercator)},
        {"British National Grid", origin, typeid(transverse_mercator)},
        {"Transverse Mercator (South Orientated)", meridian, typeid(transverse_mercator_south)},
        {"Mercator_1SP", meridian, typeid(mercator)},
        {"Mercator_2SP", one_parallel, typeid(mercator)},
        {"Mercator (variant C)", one_parallel + R"(,PARAMETER["latitude_of_false_origin",10])",
         typeid(mercator)},
        {"Popular Visualisation Pseudo Mercator", meridian, typeid(pseudo_mercator)},
        {"Pseudo-Mercator", meridian, typeid(pseudo_mercator)},
        {"Google", meridian, typeid(pseudo_mercator)},
        {"Hotine_Oblique_Mercator_Azimuth_Center", azimuth, typeid(hotine_oblique_mercator)},
        {"Swiss_Oblique_Cylindrical", centre, typeid(hotine_oblique_mercator)},
        {"Lambert_Conformal_Conic", two_parallels, typeid(lambert_conic_conformal_2sp)},
        {"Lambert_Conformal_Conic", origin, typeid(lambert_conic_conformal_1sp)},
        {"Lambert_Conformal_Conic_2SP_Belgium", two_parallels, typeid(lambert_conic_conformal_2sp_belgium)},
        {"Lambert_Conformal_Conic_2SP_Michigan", two_parallels, typeid(lambert_conic_conformal_2sp_michigan)},
        {"Lambert_Conic_Conformal_(West_Orientated)", origin, typeid(lambert_conic_conformal_1sp_west)},
        {"LAEA", centre, typeid(lambert_azimuthal_equal_area)},
        {"Lambert_Azimuthal_Equal_Area", origin, typeid(lambert_azimuthal_equal_area)},
        {"Albers_Conic_Equal_Area", two_parallels, typeid(albers_equal_area)},
        {"Polar_Stereographic", one_parallel, typeid(polar_stereographic)},
        {"Stereographic_North_Pole", pole, typeid(polar_stereographic)},
        {"Oblique_Stereographic", origin, typeid(stereographic)},
        {"Stereographic", origin, typeid(stereographic)},
        {"New_Zealand_Map_Grid", origin, typeid(new_zealand_map_grid)},
        {"Equirectangular", origin, typeid(equidistant_cylindrical)},
        {"Equidistant_Cylindrical (Spherical)", origin, typeid(equidistant_cylindrical_spherical)},
        {"Cassini_Soldner", origin, typeid(cassini_soldner)},
        {"Polyconic", origin, typeid(american_polyconic)},
        {"Plate_Carree", "", typeid(plate_carree)},
        {"Tangent_Plane", origin, typeid(tangent_plane)},
    };
    for (const name_row& row : rows)
    {
        const std::unique_ptr<map_projection> map = create(row.method, row.parameters);
        // Has to come before the typeid below, which throws std::bad_typeid when it is applied to
        // a dereferenced null pointer of a polymorphic type.
        ASSERT_NE(map, nullptr) << row.method;
        // Compares the exact dynamic class. A dynamic_cast would also accept a class derived from
        // the expected one, and a regional variant could then pass for the general method.
        EXPECT_EQ(std::type_index(typeid(*map)), row.expected) << row.method << " " << row.parameters;
    }
}

// A name that is not a method's is refused, never converted as the method whose words it shares: the
// misspelt, the one PROJ has and this library lacks, and a system's name written where the method belongs.
TEST(WktProjectionFactory, RefusesANameThatIsNoMethodByName)
{
    // The same two parameters give a projection for several names in the recognition test, so a
    // refusal here can rest on the name alone.
    const std::string origin = R"(PARAMETER["central_meridian",3],PARAMETER["latitude_of_origin",45])";
    // The loop variable is a std::string although the list holds literals, because the expected
    // message below is built with +, which does not join two character pointers.
    for (const std::string unknown :
         {"Lambert", "Krovak", "Bonne", "Lambert zone II", "Transverse_Mercatorr", "Transverse_MercatorXYZ",
          "Lambert_Conic_Near-Conformal", "Laborde_Oblique_Mercator", "Mercator_1SP_Spherical"})
    {
        // Declared inside the loop so that a message left by the previous name cannot satisfy the
        // comparison for this one.
        std::string refusal;
        EXPECT_EQ(Vek::geo2::wkt::create_map_projection(
                      datum_ellipsoid_wgs_84(), unknown, parameters_of(origin), unit_of_measure_degree(),
                      unit_of_measure_meter(), unit_of_measure_unity(), false, &refusal),
                  nullptr)
            << unknown;
        // The message repeats the method name exactly as it was written, capitals and separators
        // included.
        EXPECT_EQ(refusal, "Method " + unknown + " is not supported");
    }
}

// PROJ writes EPSG's parameter names for the methods that have no GDAL names; a parameter that the method
// does not take, or the lack of one that places it, is refused by its name instead of read as 0.
TEST(WktProjectionFactory, ReadsEpsgNamesAndRefusesParametersTheMethodDoesNotHave)
{
    constexpr double degree = std::numbers::pi / 180.0;
    // These names have capitals and blanks and speak of a natural origin, yet they must fill the
    // same fields as central_meridian and latitude_of_origin do.
    const std::string west = R"(PARAMETER["Latitude of natural origin",40],)"
                             R"(PARAMETER["Longitude of natural origin",-10],)"
                             R"(PARAMETER["Scale factor at natural origin",0.99],)"
                             R"(PARAMETER["False easting",1000],PARAMETER["False northing",2000])";
    const auto map = create("Lambert_Conic_Conformal_(West_Orientated)", west);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(std::type_index(typeid(*map)), std::type_index(typeid(lambert_conic_conformal_1sp_west)));
    // The origin holds longitude first and latitude second, in radians: -10 degrees becomes about
    // -0.1745. Mixing up the two names would put 40 degrees here.
    EXPECT_NEAR(map->origin[0], -10 * degree, 1e-15);
    EXPECT_NEAR(map->origin[1], 40 * degree, 1e-15);
    EXPECT_NEAR(map->false_origin[1], 2000, 1e-9);

    // Leaves out the central meridian on purpose. The first row stays without it and the second
    // one adds it.
    const std::string tm = R"(PARAMETER["latitude_of_origin",0],PARAMETER["scale_factor",0.9996],)"
                           R"(PARAMETER["false_easting",500000],PARAMETER["false_northing",0])";
    // The first two rows fix the order of the checks. With the central meridian missing and a
    // bogus parameter present, the missing one is reported; once the meridian is given, the bogus
    // one is. Parameter names appear in the message in lower case with underscores, so "Bogus
    // parameter" is reported as bogus_parameter, while the method keeps its own spelling.
    const struct
    {
        std::string method;
        std::string parameters;
        std::string refusal;
    } rows[] = {
        {"Transverse_Mercator", tm + R"(,PARAMETER["Bogus parameter",3])",
         "Parameter central_meridian is missing: Transverse_Mercator needs it"},
        {"Transverse_Mercator", tm + R"(,PARAMETER["central_meridian",3],PARAMETER["Bogus parameter",3])",
         "Parameter bogus_parameter is not one that Transverse_Mercator takes"},
        {"Mercator_2SP",
         R"(PARAMETER["central_meridian",3],PARAMETER["standard_parallel_1",30],)"
         R"(PARAMETER["scale_factor",0.99])",
         "Parameter scale_factor is not one that Mercator_2SP takes"},
        {"Lambert_Conformal_Conic_2SP",
         R"(PARAMETER["central_meridian",3],PARAMETER["latitude_of_origin",45],)"
         R"(PARAMETER["standard_parallel_1",30])",
         "Parameter standard_parallel_2 is missing: Lambert_Conformal_Conic_2SP needs it"},
        {"Hotine_Oblique_Mercator",
         R"(PARAMETER["longitude_of_center",7],PARAMETER["latitude_of_center",46])",
         "Parameter azimuth is missing: Hotine_Oblique_Mercator needs it"},
        {"Transverse_Mercator_Zoned_Grid_System",
         R"(PARAMETER["Initial longitude",-180],PARAMETER["Zone width",6])",
         "Method Transverse_Mercator_Zoned_Grid_System is a set of zones, not one projection: give the "
         "system of the point's own zone"},
    };
    for (const auto& row : rows)
    {
        std::string refusal;
        EXPECT_EQ(Vek::geo2::wkt::create_map_projection(datum_ellipsoid_wgs_84(), row.method,
                                                        parameters_of(row.parameters),
                                                        unit_of_measure_degree(), unit_of_measure_meter(),
                                                        unit_of_measure_unity(), false, &refusal),
                  nullptr)
            << row.parameters;
        // Comparing the whole text proves which check refused the row. A null result alone could
        // come from another check than the one the row is meant for.
        EXPECT_EQ(refusal, row.refusal);
    }
}

// Method name and parameter are the same for the three rows, so only the ellipsoid and the flag
// can change the class. On WGS 84 the flag decides, and on a sphere the web form is chosen even
// without it.
TEST(WktProjectionFactory, PlainMercator1SPIsTheWebFormOnlyWhenSaidOrOnASphere)
{
    const struct
    {
        datum_ellipsoid shape;
        // Stands for what the caller knows from outside the PROJECTION node. The factory sees only
        // a method name and parameters, and Mercator_1SP does not tell the two forms apart.
        bool web_named;
        std::type_index expected;
        const char* label;
    } rows[] = {
        {datum_ellipsoid_wgs_84(), false, typeid(mercator), "WGS 84, nothing said: world Mercator"},
        {datum_ellipsoid_wgs_84(), true, typeid(pseudo_mercator), "WGS 84, said to be web Mercator"},
        {datum_ellipsoid("sphere", 6378137.0, 0.0), false, typeid(pseudo_mercator), "on a sphere"},
    };
    for (const auto& row : rows)
    {
        const auto map = Vek::geo2::wkt::create_map_projection(
            row.shape, "Mercator_1SP", parameters_of(R"(PARAMETER["central_meridian",0])"),
            unit_of_measure_degree(), unit_of_measure_meter(), unit_of_measure_unity(), row.web_named);
        ASSERT_NE(map, nullptr) << row.label;
        EXPECT_EQ(std::type_index(typeid(*map)), row.expected) << row.label;
    }
}

// One method name covers two forms, and the latitude of origin picks between them. At exactly 90
// or -90 it names the pole and the scale factor applies, while a value such as 70 becomes the
// standard parallel. Its sign selects the hemisphere in both forms.
TEST(WktProjectionFactory, PolarStereographicLatitudeOfOriginShortOfAPoleIsTheTrueScaleLatitude)
{
    constexpr double degree = std::numbers::pi / 180.0;
    const struct
    {
        std::string parameters;
        int32_t method_code;
        // In degrees, and compared only in the rows with code 9829. The 0.0 in the other two is a
        // filler.
        double standard_parallel;
        // Follows the sign of the latitude of origin: -71 and -90 give -1, 70 and 90 give 1.
        double pole_sign;
    } rows[] = {
        {R"(PARAMETER["latitude_of_origin",70],PARAMETER["central_meridian",-45])", 9829, 70.0, 1.0},
        {R"(PARAMETER["latitude_of_origin",-71],PARAMETER["central_meridian",0])", 9829, -71.0, -1.0},
        {R"(PARAMETER["latitude_of_origin",90],PARAMETER["central_meridian",0],PARAMETER["scale_factor",0.994])",
         9810, 0.0, 1.0},
        {R"(PARAMETER["latitude_of_origin",-90],PARAMETER["central_meridian",0],PARAMETER["scale_factor",0.994])",
         9810, 0.0, -1.0},
    };
    for (const auto& row : rows)
    {
        const auto map = create("Polar_Stereographic", row.parameters);
        ASSERT_NE(map, nullptr) << row.parameters;
        EXPECT_EQ(map->method_code(), row.method_code) << row.parameters;
        // The cast is to a reference, so a projection of another class throws std::bad_cast
        // instead of giving a null pointer. The sign is exactly 1 or -1 and needs no tolerance.
        EXPECT_EQ(dynamic_cast<const polar_stereographic&>(*map).pole_sign, row.pole_sign) << row.parameters;
        if (row.method_code == 9829)
        {
            // The value is kept in radians, so 70 degrees has to come back as about 1.2217.
            EXPECT_NEAR(map->value(projection_parameter_id_t::standard_parallel_1),
                        row.standard_parallel * degree, 1e-15)
                << row.parameters;
        }
    }
}

TEST(WktProjectionFactory, HotineFormsTakeTheirAngles)
{
    constexpr double degree = std::numbers::pi / 180.0;
    // Holds no angle. Hotine_Oblique_Mercator is refused with this alone, and the Swiss method
    // accepts it because its angles are fixed by the method.
    const std::string centre = R"(PARAMETER["longitude_of_center",7],PARAMETER["latitude_of_center",46])";
    const auto variant_a = create("Hotine_Oblique_Mercator", centre + R"(,PARAMETER["azimuth",30])");
    const auto swiss = create("Swiss_Oblique_Cylindrical", centre);
    ASSERT_NE(variant_a, nullptr);
    ASSERT_NE(swiss, nullptr);
    // No rectified grid angle was given, so it takes the value of the azimuth, 30 degrees.
    EXPECT_NEAR(variant_a->value(projection_parameter_id_t::rectified_grid_angle), 30.0 * degree, 1e-15);
    // Neither angle is in the text. Both are set to 90 degrees for the Swiss form.
    EXPECT_NEAR(swiss->value(projection_parameter_id_t::azimuth), 90.0 * degree, 1e-15);
    EXPECT_NEAR(swiss->value(projection_parameter_id_t::rectified_grid_angle), 90.0 * degree, 1e-15);
}

TEST(WktProjectionReader, TakesTheSystemsUnitsNameAndAuthority)
{
    // The UNIT here is one of length and governs the false easting. The system states no angular
    // unit, so the meridian of -120 depends on the unit passed in by the caller.
    const wkt_object projcs(
        R"(PROJCS["P",PROJECTION["Transverse_Mercator"],PARAMETER["latitude_of_origin",0],)"
        R"(PARAMETER["central_meridian",-120],PARAMETER["scale_factor",0.9999],)"
        R"(PARAMETER["false_easting",1000],PARAMETER["false_northing",0],)"
        R"(UNIT["US survey foot",0.304800609601219],)"
        R"(PROJECTION_NAME["Zone 1",AUTHORITY["EPSG","16031"]]])");
    Vek::geo2::wkt::wkt_reader reader;
    // Grads are passed because degrees would hide a mistake: -120 grads are -108 degrees, so a
    // reader that assumed degrees would miss the expected origin clearly.
    const auto map =
        reader.read_projection(datum_ellipsoid_wgs_84(), unit_of_measure_grad(), *projcs.child_at(0));
    ASSERT_NE(map, nullptr);
    // PROJECTION_NAME overrides the method's name, and the authority nested in it supplies the
    // code.
    EXPECT_EQ(map->name, "Zone 1");
    EXPECT_EQ(map->authority.code, 16031);
    EXPECT_NEAR(map->length_unit.factor, 0.304800609601219, 1e-15);
    EXPECT_EQ(map->scale_unit.factor, 1.0);
    EXPECT_NEAR(map->angle_unit.factor, unit_of_measure_grad().factor, 1e-15);
    // The false easting is stored in metres, 1000 survey feet being about 304.8006, while the map
    // still remembers the foot as its length unit.
    EXPECT_NEAR(map->false_origin[0], 1000 * 0.304800609601219, 1e-9);
    EXPECT_NEAR(map->origin[0], -120 * unit_of_measure_grad().factor, 1e-15);

    // Without PROJECTION_NAME the method's name is used. Scale factor and false origin are absent
    // too, which is accepted, unlike a missing central meridian.
    const wkt_object unnamed(
        R"(PROJCS["P",PROJECTION["Transverse_Mercator"],PARAMETER["central_meridian",0]])");
    EXPECT_EQ(
        reader.read_projection(datum_ellipsoid_wgs_84(), unit_of_measure_degree(), *unnamed.child_at(0))
            ->name,
        "Transverse_Mercator");
    // A system without a PROJECTION node gives null but no message. Callers have to tell this case
    // from a failure by looking at the error text.
    const wkt_object without(R"(PROJCS["P",PARAMETER["scale_factor",1]])");
    EXPECT_EQ(
        reader.read_projection(datum_ellipsoid_wgs_84(), unit_of_measure_degree(), *without.child_at(0)),
        nullptr);
    // The same reader served the three calls, so this also shows that the two successful ones left
    // no message.
    EXPECT_EQ(reader.error, "");
}

TEST(WktProjectionReader, TellsTheWebMercatorByTheSystemsNameOrItsProjString)
{
    // The body is identical in the five rows, so only the system's name or the extension can
    // change the class.
    const std::string plain = R"(PROJECTION["Mercator_1SP"],PARAMETER["central_meridian",0],)"
                              R"(PARAMETER["scale_factor",1],PARAMETER["false_easting",0],)"
                              R"(PARAMETER["false_northing",0])";
    // Equal axes describe a sphere, which marks the web form even though the system is called just
    // P.
    const std::string web_extension = R"(,EXTENSION["PROJ4","+proj=merc +a=6378137 +b=6378137 +units=m"])";
    // Also a merc string with the same major axis, but its minor axis differs. The presence of an
    // extension must not be enough.
    const std::string ellipsoid_extension = R"(,EXTENSION["PROJ4","+proj=merc +a=6378137 +b=6356752.3142"])";
    const struct
    {
        std::string text;
        std::type_index expected;
    } rows[] = {
        {R"(PROJCS["WGS 84 / World Mercator",)" + plain + "]", typeid(mercator)},
        {R"(PROJCS["WGS 84 / Pseudo-Mercator",)" + plain + "]", typeid(pseudo_mercator)},
        {R"(PROJCS["WGS_1984_Web_Mercator_Auxiliary_Sphere",)" + plain + "]", typeid(pseudo_mercator)},
        {R"(PROJCS["P",)" + plain + web_extension + "]", typeid(pseudo_mercator)},
        {R"(PROJCS["P",)" + plain + ellipsoid_extension + "]", typeid(mercator)},
    };
    // One reader serves the whole table. The last row expects the ellipsoidal form after three web
    // ones, so a finding kept from an earlier system would show up there.
    Vek::geo2::wkt::wkt_reader reader;
    for (const auto& row : rows)
    {
        const wkt_object projcs(row.text);
        const auto map =
            reader.read_projection(datum_ellipsoid_wgs_84(), unit_of_measure_degree(), *projcs.child_at(0));
        ASSERT_NE(map, nullptr) << row.text;
        EXPECT_EQ(std::type_index(typeid(*map)), row.expected) << row.text;
    }
}

TEST(WktProjectionReader, FamilyTest)
{
    // Underscores, blanks and a name that serves as an alias of transverse Mercator are accepted
    // alike.
    for (const std::string name :
         {"Lambert_Conformal_Conic_2SP", "Oblique Stereographic", "British National Grid"})
        EXPECT_TRUE(Vek::geo2::wkt::wkt_reader::is_supported_projection_name(name)) << name;
    // The factory refuses the same name, so the question asked in advance and the actual creation
    // agree.
    EXPECT_FALSE(Vek::geo2::wkt::wkt_reader::is_supported_projection_name("Krovak"));
}
} // namespace
