// The TRANSFORM reader and its PARAM_MT method dispatch: which transformation each method name or EPSG
// method code builds, the shift-file, polynomial, Molodensky, offset and Norway readers, and the messages of
// the methods that fail.
#include "geo2/coordmgr/wkt_reader/wkt_reader.h"
#include "geo2/operations/transformations/norway_offshore_transformation.h"
#include "geo2/operations/transformations/null_transformation.h"
#include "geo2/operations/transformations/transformation_geographic.h"
#include "testsupport/Cct.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace
{
using namespace Vek::geo2;
using Vek::geo2::wkt::wkt_object;
using Vek::geo2::wkt::wkt_reader;

// Neither system has an AUTHORITY, so the codes in a test's text are those it adds itself to the
// method or to the TRANSFORM.
const std::string bare_ed50 =
    R"(GEOGCS["ED50",DATUM["European_Datum_1950",SPHEROID["International 1924",6378388,297]]])";
const std::string bare_wgs84 =
    R"(GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]]])";
// Seven parameters: three translations, three rotations and the scale. In the table below they
// give matrix variant 2, dx alone gives variant 1, and the seven with cx added give variant 3.
const std::string helmert_values =
    R"(PARAMETER["dx",-87],PARAMETER["dy",-98],PARAMETER["dz",-121],)"
    R"(PARAMETER["ex",0.1],PARAMETER["ey",0.2],PARAMETER["ez",0.3],PARAMETER["ppm",1])";

// Wraps a method element in a TRANSFORM from ED50 to WGS 84 with an empty name. The authority is
// appended directly behind the method element, so a caller's text has to begin with a comma.
std::string transform_text(const std::string& method_element, const std::string& authority = {})
{
    return R"(TRANSFORM["",)" + bare_ed50 + "," + bare_wgs84 + "," + method_element + authority + "]";
}

// Gives null when the object is of another type and also when the pointer itself is null, so a
// check can test the type and the presence of a transformation at once.
template <class T> const T* as(const transformation* read)
{
    return dynamic_cast<const T*>(read);
}

struct dispatch_row
{
    std::string text;
    // A null check marks a row whose text must fail to read.
    std::function<bool(const transformation*)> check;
    // The complete error text, compared for equality. It is not always empty for a row that
    // succeeds, because warnings stay in it.
    std::string error;
    const char* label;
};

TEST(WktTransformationDefinition, MethodsByNameOrCode)
{
    // Builds a check for a rotation convention and a variant. The inner lambda captures by value
    // because it is called long after this one has returned.
    const auto matrix = [](int32_t convention, int32_t variant)
    {
        return [=](const transformation* t)
        {
            const auto* m = as<transformation_matrix>(t);
            return m != nullptr && m->convention == convention && m->variant() == variant;
        };
    };
    // Builds a check for a grid variant and the order of its two files. For NADCON the longitude
    // file is expected first, although the texts in the table give the latitude file first.
    const auto grid = [](int32_t variant, const std::string& first, const std::string& second)
    {
        return [=](const transformation* t)
        {
            const auto* g = as<transformation_grid>(t);
            return g != nullptr && g->variant() == variant && g->shift()->first_file == first &&
                   g->shift()->second_file == second;
        };
    };
    // The reader joins its messages into one string, so these pieces are added together in the
    // order in which they arise. Their trailing spaces are part of the comparison.
    const std::string not_constructed = "Transformation not constructed.";
    // Appears once for each parameter that is not a matrix value. The NADCON and NTv2 rows have
    // two such parameters and so expect it twice, even though the grid is built.
    const std::string unknown = "Warning: unidentified parameter in matrix value list. ";
    const std::string no_helmert = "Not enough parameters for parameterized transformation. ";
    // Method names match in more than one letter case, as Position_Vector and position_vector
    // show, but the polynomial name does not. A known EPSG code is enough under a free-text name,
    // and code 9604 turns plain molodensky into the abridged form. For NADCON, an hpgn latitude
    // file beside conus.los still gives the ordinary variant; the HPGN row has hpgn in both names.
    const std::vector<dispatch_row> rows{
        {R"(PARAM_MT["Position_Vector",)" + helmert_values + R"(,AUTHORITY["epsg","9606"]])",
         matrix(rotation_convention::position_vector, 2), "",
         "position vector by name and lower-case authority"},
        {R"(PARAM_MT["free text",)" + helmert_values + R"(,AUTHORITY["EPSG","1033"]])",
         matrix(rotation_convention::position_vector, 2), "", "position vector by code"},
        {R"(PARAM_MT["coordinate_frame",)" + helmert_values + "]",
         matrix(rotation_convention::coordinate_frame, 2), "", "coordinate frame"},
        {R"(PARAM_MT["Geocentric_Translation",PARAMETER["dx",-87]])",
         matrix(rotation_convention::coordinate_frame, 1), "", "geocentric translations"},
        {R"(PARAM_MT["Molodensky_Badekas_PV",)" + helmert_values + R"(,PARAMETER["cx",1]])",
         matrix(rotation_convention::position_vector, 3), "", "Molodensky-Badekas, PV"},
        {R"(PARAM_MT["molodensky_badekas",)" + helmert_values + R"(,PARAMETER["cx",1]])",
         matrix(rotation_convention::coordinate_frame, 3), "", "Molodensky-Badekas"},
        {R"(PARAM_MT["time_dependent_position_vector",)" + helmert_values + R"(,PARAMETER["t_0",2010]])",
         [](const transformation* t) { return as<transformation_matrix_epoch>(t) != nullptr; },
         "Warning: unidentified parameter in matrix value list. ", "time-dependent"},
        {R"(PARAM_MT["helmert",PARAMETER["shift",1]])", nullptr,
         unknown + no_helmert + "Failed to create parameterized transformation. " + not_constructed,
         "Helmert of unknown parameters fails"},
        {R"(PARAM_MT["nadcon",PARAMETER["latitude_difference_file","hpgn_lat.las"],)"
         R"(PARAMETER["longitude_difference_file","conus.los"]])",
         grid(grid_variant::nadcon, "conus.los", "hpgn_lat.las"), unknown + unknown + no_helmert, "NADCON"},
        {R"(PARAM_MT["nadcon",PARAMETER["latitude_difference_file","hpgn_lat.las"],)"
         R"(PARAMETER["longitude_difference_file","hpgn_lon.los"]])",
         grid(grid_variant::nadcon_hpgn, "hpgn_lon.los", "hpgn_lat.las"), unknown + unknown + no_helmert,
         "NADCON HPGN"},
        {R"(PARAM_MT["nadcon",PARAMETER["latitude_difference_file","a.las"]])", nullptr,
         "Empty or no files specified in NADCON shift. " + not_constructed, "NADCON with one file"},
        {R"(PARAM_MT["ntv2",PARAMETER["latitude_and_longitude_difference_file","ntv2_0.gsb"],)"
         R"(PARAMETER["accuracy",0]])",
         [](const transformation* t)
         {
             const auto* g = as<transformation_grid>(t);
             // An accuracy given as 0 has to arrive as 0 and not be treated as absent.
             return g != nullptr && g->variant() == grid_variant::ntv2 && g->accuracy() == 0.0 &&
                    g->shift()->first_file == "ntv2_0.gsb";
         },
         unknown + unknown + no_helmert, "NTv2"},
        {R"(PARAM_MT["ntv2",PARAMETER["file","x.gsb"]])", nullptr,
         "Empty or no file specified in NTv2 shift. " + not_constructed, "NTv2 without its file"},
        {R"(PARAM_MT["geographic_offset_2d",PARAMETER["ex",0.5],PARAMETER["ey",-0.25],PARAMETER["dx",9]])",
         [](const transformation* t)
         {
             const auto* g = as<transformation_geographic>(t);
             constexpr double degree = std::numbers::pi / 180.0;
             // The values are in degrees and are stored in radians: 0.5 becomes about 0.0087. ex
             // fills the first offset and ey the second, while the dx of 9 in the text must leave
             // the third at zero.
             return g != nullptr && std::abs(g->offsets()[0] - 0.5 * degree) < 1e-15 &&
                    std::abs(g->offsets()[1] + 0.25 * degree) < 1e-15 && g->offsets()[2] == 0.0;
         },
         "", "geographic offsets take ex and ey"},
        {R"(PARAM_MT["molodensky",PARAMETER["dx",-87],PARAMETER["dy",-98],PARAMETER["dz",-121],)"
         R"(AUTHORITY["EPSG","9604"]])",
         [](const transformation* t)
         {
             const auto* g = as<transformation_geographic>(t);
             // 6378388 is the semi-major axis of the International 1924 ellipsoid, so the source
             // ellipsoid comes from the first system of the TRANSFORM.
             return g != nullptr && g->variant() == geographic_variant::abridged_molodensky &&
                    g->source_ellipsoid().semi_major_axis == 6378388.0 && g->offsets()[0] == -87.0;
         },
         "", "Molodensky by code is abridged"},
        {R"(PARAM_MT["standard_molodensky",PARAMETER["dx",-87]])",
         [](const transformation* t)
         {
             const auto* g = as<transformation_geographic>(t);
             return g != nullptr && g->variant() == geographic_variant::molodensky;
         },
         "", "standard Molodensky"},
        {R"(PARAM_MT["norway_offshore_interpolation",PARAMETER["option",1]])",
         [](const transformation* t) { return as<norway_offshore_transformation>(t)->variant() == 1; }, "",
         "Norway with its option"},
        {R"(PARAM_MT["norway_offshore_interpolation",PARAMETER["x",0],PARAMETER["option",1]])",
         [](const transformation* t) { return as<norway_offshore_transformation>(t)->variant() == 2; }, "",
         "Norway with the option in second place"},
        {R"(PARAM_MT["null"])", [](const transformation* t) { return as<null_transformation>(t) != nullptr; },
         "", "null"},
        {R"(PARAM_MT["null",PARAMETER["dx",1]])", nullptr, "Transformation not supported." + not_constructed,
         "null with parameters"},
        {R"(PARAM_MT["",PARAMETER["dx",1]])", nullptr, "Transformation not supported." + not_constructed,
         "no method name"},
        {R"(PARAM_MT[""])", nullptr, "Transformation not of param_mt type.", "empty name without parameters"},
        {R"(PARAM_MT["time_specific_position_vector",)" + helmert_values + "]", nullptr,
         "Time specific transformations not yet implemented. Failed to create time-specific "
         "transformation. " +
             not_constructed,
         "time-specific"},
        {R"(PARAM_MT["Polynomial_Transformation",PARAMETER["dim",2],AUTHORITY["EPSG","9646"]])", nullptr,
         "Failed to create polynomial transformation. " + not_constructed,
         "polynomial names are case-sensitive"},
    };
    for (const dispatch_row& r : rows)
    {
        // Each row needs its own reader, since leftover messages would spoil the exact comparison
        // of the error text.
        wkt_reader reader;
        transformation_definition definition;
        coordinate_manager manager;
        const bool read =
            reader.read_transformation(wkt_object(transform_text(r.text)), definition, &manager);
        EXPECT_EQ(read, r.check != nullptr) << r.label << ": " << reader.error;
        EXPECT_EQ(reader.error, r.error) << r.label;
        if (r.check == nullptr)
        {
            // A failed read must not leave a datum of its systems in the manager.
            EXPECT_EQ(manager.geodetic_datum_at(0), nullptr) << r.label;
            continue;
        }
        // Stops the test here, because the check on the next line works on the transformation
        // itself.
        ASSERT_NE(definition.owned_transformation(), nullptr) << r.label;
        EXPECT_TRUE(r.check(definition.owned_transformation())) << r.label;
    }
}

TEST(WktTransformationDefinition, MolodenskyAndOffsetsAgreeWithCct)
{
    constexpr double degree = std::numbers::pi / 180.0;
    char df[64];
    // The flattening difference is target minus source, about -1.419e-5. Seventeen significant
    // digits carry a double through text without loss.
    std::snprintf(df, sizeof df, "%.17g", 1.0 / 298.257223563 - 1.0 / 297.0);
    // The ellipsoid given is the source, International 1924. da is again target minus source:
    // 6378137 - 6378388 = -251.
    const std::string molodensky =
        "+proj=molodensky +a=6378388 +rf=297 +da=-251 +df=" + std::string(df) + " +dx=-87 +dy=-98 +dz=-121";
    const std::string translations = R"(PARAMETER["dx",-87],PARAMETER["dy",-98],PARAMETER["dz",-121])";
    // Pairs a WKT method element with the PROJ operation that must give the same coordinates.
    struct row
    {
        std::string element;
        std::string operation;
        const char* label;
    };
    // Both Molodensky rows share one PROJ string and differ only by the abridged flag. In the
    // offset row each angle has its own unit, 4.848e-6 radians to the arc-second, which has to be
    // applied in place of degrees; PROJ takes the same numbers directly as arc-seconds.
    const std::vector<row> rows{
        {R"(PARAM_MT["standard_molodensky",)" + translations + "]", molodensky, "Molodensky"},
        {R"(PARAM_MT["abridged_molodensky",)" + translations + "]", molodensky + " +abridged", "abridged"},
        {R"(PARAM_MT["geographic_offset_3d",PARAMETER["ex",-5.43,UNIT["arc-second",4.84813681109536e-6]],)"
         R"(PARAMETER["ey",3.5,UNIT["arc-second",4.84813681109536e-6]],PARAMETER["dz",12.25]])",
         "+proj=geogoffset +dlon=-5.43 +dlat=3.5 +dh=12.25", "offsets in arc-seconds"},
    };
    // Longitude and latitude in degrees, then height in metres. One point lies west of Greenwich,
    // which tests the sign of the longitude, and one has height zero.
    const std::vector<Vek::TestSupport::CctPoint> points{
        {5.1, 52.2, 10.0}, {-3.7, 40.4, 650.0}, {24.9, 60.2, 0.0}};
    for (const row& r : rows)
    {
        wkt_reader reader;
        transformation_definition definition;
        // No manager is passed: a transformation can be read without one.
        ASSERT_TRUE(reader.read_transformation(wkt_object(transform_text(r.element)), definition, nullptr))
            << r.label << ": " << reader.error;
        // The definition keeps ownership of the transformation, while the step it creates belongs
        // to the test.
        const std::unique_ptr<Vek::geo2::transform> step =
            definition.owned_transformation()->create_transform();
        const auto expected = Vek::TestSupport::RunCct(r.operation, points);
        // Must hold before the loop, which indexes the expected points by the position of the
        // input points.
        ASSERT_EQ(expected.size(), points.size()) << r.label;
        for (size_t i = 0; i < points.size(); ++i)
        {
            const auto& p = points[i];
            // The step works in radians, so the angles are converted here and back again in the
            // comparisons; the height goes through in metres.
            const point3 got = step->apply({p[0] * degree, p[1] * degree, p[2]});
            // 1e-8 degrees is about a millimetre on the ground.
            EXPECT_NEAR(got[0] / degree, expected[i][0], 1e-8) << r.label << " point " << i;
            EXPECT_NEAR(got[1] / degree, expected[i][1], 1e-8) << r.label << " point " << i;
            EXPECT_NEAR(got[2], expected[i][2], 0.001) << r.label << " point " << i;
        }
    }
}

TEST(WktTransformationDefinition, AccuracyAndMethodAuthority)
{
    wkt_reader reader;
    transformation_definition definition;
    // The text holds two authorities: 9606 inside PARAM_MT belongs to the method, 1311 behind it
    // to the whole TRANSFORM. The accuracy is given among the Helmert parameters, yet it must be
    // taken out without a failure.
    ASSERT_TRUE(reader.read_transformation(
        wkt_object(
            transform_text(R"(PARAM_MT["Position_Vector",)" + helmert_values +
                               R"(,PARAMETER["transformation_accuracy",1.5],AUTHORITY["epsg","9606"]])",
                           R"(,AUTHORITY["EPSG","1311"])")),
        definition, nullptr))
        << reader.error;
    const transformation* read = definition.owned_transformation();
    EXPECT_EQ(read->accuracy(), 1.5);
    // The authority name is kept as it was written, in lower case, although it is recognised
    // regardless of case.
    EXPECT_EQ(read->method_authority().name, "epsg");
    EXPECT_EQ(read->method_authority().code, 9606);
    EXPECT_EQ(definition.authority.code, 1311);
    // The TRANSFORM has an empty name, so one is composed from the names of the source and target
    // systems.
    EXPECT_EQ(definition.name, "ED50 to WGS 84");
}

TEST(WktTransformationDefinition, PolynomialReader)
{
    // The box runs west, south, east, north, so the first number is the western limit checked
    // below.
    const std::string irish_area = R"(,AREA["IRELAND",BBOX[-10.56,51.39,-5.34,55.43]])";
    // The same terms serve every row, so the variant can depend only on the area or on the
    // authority. No scaling is given, which leaves both scalings at their default of 1.
    const std::string terms = R"(PARAMETER["x_offset",53.5],PARAMETER["y_offset",-7.7],PARAMETER["dim",2],)"
                              R"(PARAMETER["a_u0v0",0.763],PARAMETER["b_u1v1",0.123])";
    struct row
    {
        std::string area;
        authority owner;
        int32_t kind;
        const char* label;
    };
    // Either sign is enough to choose the Irish variant: an area of that name without an
    // authority, or the authority code 1041 without an area.
    const std::vector<row> rows{
        {"", authority(), polynomial_variant::general, "world"},
        {irish_area, authority(), polynomial_variant::osi_osni, "area named Ireland"},
        {"", authority("EPSG", 1041), polynomial_variant::osi_osni, "Irish authority"},
    };
    for (const row& r : rows)
    {
        wkt_reader reader;
        std::unique_ptr<transformation_polynomial> read;
        // Calls the polynomial reader directly on a PARAM_MT element, so the authority is passed
        // as an argument and does not come from the text.
        ASSERT_TRUE(reader.read_polynomial_transformation(
            wkt_object(R"(PARAM_MT["polynomial_transformation",)" + terms + r.area + "]"), read, r.owner))
            << r.label;
        EXPECT_EQ(read->variant(), r.kind) << r.label;
        // The evaluation point starts with x_offset, which is 53.5 in the terms above.
        EXPECT_EQ(read->evaluation_point[0], 53.5) << r.label;
        EXPECT_EQ(read->source_scaling, 1.0) << r.label;
        EXPECT_EQ(read->target_scaling, 1.0) << r.label;
        EXPECT_EQ(read->companion(), nullptr) << r.label;
        // Without an AREA the limits cover the whole world. This includes the row with the Irish
        // authority, which changes the variant but not the limits.
        if (r.area.empty())
        {
            EXPECT_EQ(read->limits.west, -180.0) << r.label;
            EXPECT_EQ(read->limits.north, 90.0) << r.label;
        }
        else
            EXPECT_EQ(read->limits.west, -10.56) << r.label;
    }
}

TEST(WktTransformationDefinition, BothSystemsAreNeededAndKnownDatumsAreNotRegisteredTwice)
{
    wkt_reader reader;
    transformation_definition definition;
    coordinate_manager manager;
    // The only system is ED50, so there is no target and the read fails in spite of a valid
    // method.
    EXPECT_FALSE(
        reader.read_transformation(wkt_object(R"(TRANSFORM["t",)" + bare_ed50 +
                                              R"(,PARAM_MT["position_vector",)" + helmert_values + "]]"),
                                   definition, &manager));
    EXPECT_EQ(reader.error, "Transformation definition does not have both from and to datum (geog_cs). ");

    // Messages stay in the reader between calls, so the first one is removed before the later
    // comparison with an exact text.
    reader.error.clear();
    // WGS 84 is made known beforehand. The next text gives both systems by name alone, without
    // DATUM or SPHEROID, so the reader has to resolve them from their names.
    manager.add_geodetic_datum(geodetic_datum(datum_ellipsoid_wgs_84(), datum_meridian()));
    ASSERT_TRUE(reader.read_transformation(
        wkt_object(R"(TRANSFORM["t",GEOGCS["ED50"],GEOGCS["WGS 84"],PARAM_MT["position_vector",)" +
                   helmert_values + "]]"),
        definition, &manager))
        << reader.error;
    // The datum added above and ED50 make two; registering WGS 84 a second time would make three.
    EXPECT_EQ(manager.geodetic_datums().size(), 2u);
    // A name given in the text is kept and not replaced by one composed from the systems.
    EXPECT_EQ(definition.name, "t");

    // The root element has to be a TRANSFORM; a method element on its own is refused.
    EXPECT_FALSE(reader.read_transformation(wkt_object(R"(PARAM_MT["x"])"), definition, &manager));
    EXPECT_EQ(reader.error, "Not of type transform.");
}

TEST(WktTransformationDefinition, RootDispatchRegistersTheDefinition)
{
    wkt_reader reader;
    coordinate_manager manager;
    // The text has two root elements separated by a comma, a GEOGCS and a TRANSFORM, and goes
    // through the general entry point instead of read_transformation.
    ASSERT_TRUE(reader.read_crs_text(
        bare_ed50 + "," + transform_text(R"(PARAM_MT["position_vector",)" + helmert_values + "]"), manager,
        false))
        << reader.error;
    // The definition is looked up by the names of source and target, in that order.
    EXPECT_NE(manager.find_transformation_definition("ED50", "WGS 84"), nullptr);
}

TEST(WktTransformationDefinition, MalformedNumbersNeverThrow)
{
    // Covers text that is no number, values beyond the range of a double, a lone sign, an
    // unfinished nan, and nan and infinity themselves. The standard string conversions throw on
    // several of these.
    const std::vector<std::string> texts{"x", "1e999999", "-", "nan(", "0x1p99999", "nan", "-inf"};
    for (const std::string& text : texts)
    {
        // The value is put in quotes so that it reaches the number conversion as the text of a WKT
        // element, whatever characters it has.
        const std::string number = "\"" + text + "\"";
        // Each element puts the text where a different reader expects a number: the Norway option,
        // offsets, accuracies, polynomial dimension and coefficient, and the parts of a
        // concatenated grid shift. The temporary list lives until the loop ends, so the reference
        // to its strings stays valid.
        for (
            const std::string& element :
            {R"(PARAM_MT["norway_offshore_interpolation",PARAMETER["option",)" + number + "]]",
             R"(PARAM_MT["geographic_offset_3d",PARAMETER["ex",)" + number + R"(],PARAMETER["dz",)" + number +
                 "]]",
             R"(PARAM_MT["ntv2",PARAMETER["latitude_and_longitude_difference_file","a"],PARAMETER["accuracy",)" +
                 number + "]]",
             R"(PARAM_MT["polynomial_transformation",PARAMETER["dim",)" + number +
                 R"(],PARAMETER["a_u0v0",)" + number + "]]",
             R"(PARAM_MT["position_vector",PARAMETER["dx",1],PARAMETER["transformation_accuracy",)" + number +
                 "]]",
             R"(CONCAT_MT[PARAM_MT["Transverse_Mercator",PARAMETER["semi_major",)" + number +
                 R"(],PARAMETER["semi_minor",)" + number + R"(],PARAMETER["scale_factor",)" + number +
                 R"(]],PARAM_MT["grid_shift",PARAMETER["easting_difference_file","e"],PARAMETER["x_factor",)" +
                 number + R"(]],INVERSE_MT["Transverse_Mercator",PARAMETER["semi_major",)" + number + "]]]"})
        {
            wkt_reader reader;
            transformation_definition definition;
            // The result is ignored on purpose: a read may succeed or fail on such input, but no
            // exception may leave the reader.
            EXPECT_NO_THROW(
                reader.read_transformation(wkt_object(transform_text(element)), definition, nullptr))
                << element;
        }
    }
}
} // namespace
