// The readers of horizontal datum transformations: TOWGS84, Helmert-type and time-dependent PARAM_MT
// lists, grid-shift elements and the CONCAT_MT grid transformation, checked against PROJ's cct.
#include "geo2/coordmgr/wkt_reader/transformation_names.h"
#include "geo2/coordmgr/wkt_reader/wkt_reader.h"
#include "testsupport/Cct.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace Vek::geo2;
using Vek::geo2::wkt::wkt_object;
using Vek::geo2::wkt::wkt_reader;
using Vek::TestSupport::CctPoint;
using Vek::TestSupport::RunCct;

// The Helmert part of a PARAM_MT text: OSGB 1936 to WGS 84 (metres, arc-seconds, ppm).
const std::string osgb_values = R"(PARAMETER["dx",446.448],PARAMETER["dy",-125.157],PARAMETER["dz",542.06],)"
                                R"(PARAMETER["ex",0.15],PARAMETER["ey",0.247],PARAMETER["ez",0.842],)"
                                R"(PARAMETER["ppm",-20.489])";
// The same seven values in cct's notation, to be kept in step with the WKT list above. The
// rotation convention is left out because the tests append the one they need.
const std::string osgb_cct = "+x=446.448 +y=-125.157 +z=542.06 +rx=0.15 +ry=0.247 +rz=0.842 +s=-20.489";
// Amersfoort to ETRS89 about its evaluation point, the translations in kilometres.
const std::string amersfoort_values =
    R"(PARAMETER["dx",0.593032,UNIT["kilometre",1000]],PARAMETER["dy",0.026],PARAMETER["dz",0.478741],)"
    R"(PARAMETER["ex",1.9848],PARAMETER["ey",-1.7439],PARAMETER["ez",9.0587],PARAMETER["ppm",4.0772],)"
    R"(PARAMETER["cx",3903.453148],PARAMETER["cy",368.135313],PARAMETER["cz",5012.970306])";
// In metres, as cct expects. The WKT list gives its kilometre unit on dx alone, yet dy 0.026 has
// to come out as 26 m and cx 3903.453148 as 3903453.148 m: the unit of the first translation also
// holds for the lengths that follow without one.
const std::string amersfoort_cct = "+proj=molobadekas +x=593.032 +y=26 +z=478.741 +rx=1.9848 +ry=-1.7439 "
                                   "+rz=9.0587 +s=4.0772 +px=3903453.148 +py=368135.313 +pz=5012970.306";

// Earth-centred coordinates in metres. The last point is the Amersfoort evaluation point to within
// a centimetre, where rotation and scale contribute almost nothing and the plain translation
// shows.
const std::vector<CctPoint> geocentric_points{{3980581.21, -111.16, 4966824.52},
                                              {3874938.85, 332118.18, 5047168.22},
                                              {3903453.15, 368135.31, 5012970.31}};

// The element's own name plays no part in choosing the method, which the tests pass to the reader
// separately; that is why one name serves for every method.
wkt_object param_mt(const std::string& values)
{
    return wkt_object(R"(PARAM_MT["helmert",)" + values + "]");
}

// Applies the transformation and the given cct operation to the same points and compares the axes
// one by one. It covers the whole chain from parsed values through units and sign convention to
// the resulting coordinates, which a look at the stored fields would not.
void expect_matches_cct(const transformation& read, const std::string& operation, const char* label)
{
    // Five decimals keep cct's rounding, at most 0.000005 m, far below the tolerance of 0.001 m.
    const std::vector<CctPoint> expected = RunCct(operation, geocentric_points, {.decimals = 5});
    // The loop indexes the expected points by the input's positions, so a short answer from cct
    // has to stop here. A failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_EQ(expected.size(), geocentric_points.size()) << label;
    const std::unique_ptr<transform> step = read.create_transform();
    for (size_t i = 0; i < geocentric_points.size(); ++i)
    {
        const CctPoint& p = geocentric_points[i];
        const point3 got = step->apply({p[0], p[1], p[2]});
        for (size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(got[k], expected[i][k], 0.001) << label << " point " << i << " axis " << k;
    }
}

TEST(WktHorizontalTransformation, HelmertFormsAgreeWithCct)
{
    struct row
    {
        std::string values;
        std::string method;
        std::string operation;
        int32_t convention;
        const char* label;
    };
    // The same values are read under different methods, so a mistaken convention shows as a
    // difference from cct. The translation method ignores the rotations and scale although the
    // list holds them, and "helmert" gives the same result as "coordinate_frame".
    const std::vector<row> rows{
        {osgb_values, "position_vector", "+proj=helmert " + osgb_cct + " +convention=position_vector",
         rotation_convention::position_vector, "position vector"},
        {osgb_values, "coordinate_frame", "+proj=helmert " + osgb_cct + " +convention=coordinate_frame",
         rotation_convention::coordinate_frame, "coordinate frame"},
        {osgb_values, "helmert", "+proj=helmert " + osgb_cct + " +convention=coordinate_frame",
         rotation_convention::coordinate_frame, "helmert reads as coordinate frame"},
        {osgb_values, "geocentric_translation", "+proj=helmert +x=446.448 +y=-125.157 +z=542.06",
         rotation_convention::coordinate_frame, "translations only"},
        {amersfoort_values, "molodensky_badekas_coordinate_frame",
         amersfoort_cct + " +convention=coordinate_frame", rotation_convention::coordinate_frame,
         "Molodensky-Badekas coordinate frame"},
        {amersfoort_values, "molodensky_badekas_position_vector",
         amersfoort_cct + " +convention=position_vector", rotation_convention::position_vector,
         "Molodensky-Badekas position vector"},
    };
    for (const row& r : rows)
    {
        // A new reader for each row, because messages add up in its error text and one row's
        // failure would spill into the next.
        wkt_reader reader;
        std::unique_ptr<transformation_matrix> read;
        ASSERT_TRUE(reader.read_parameterized_transformation(param_mt(r.values), read, r.method, authority()))
            << r.label << ": " << reader.error;
        // An empty error text also rules out warnings, so each parameter name in the lists was
        // recognised.
        EXPECT_EQ(reader.error, "") << r.label;
        EXPECT_EQ(read->convention, r.convention) << r.label;
        expect_matches_cct(*read, r.operation, r.label);
    }
}

TEST(WktHorizontalTransformation, Towgs84IsAPositionVectorHelmert)
{
    wkt_reader reader;
    std::unique_ptr<transformation_matrix> read;
    // The values are three translations in metres, three rotations in arc-seconds and the scale in
    // ppm, the order of the WKT list above. The element names no convention; position vector is
    // implied.
    ASSERT_TRUE(
        reader.read_towgs84(wkt_object("TOWGS84[446.448,-125.157,542.06,0.15,0.247,0.842,-20.489]"), read));
    EXPECT_EQ(read->convention, rotation_convention::position_vector);
    expect_matches_cct(*read, "+proj=helmert " + osgb_cct + " +convention=position_vector", "TOWGS84");

    // Seven zeros are a valid transformation, not a missing one: the read succeeds and the result
    // reports itself as the identity.
    ASSERT_TRUE(reader.read_towgs84(wkt_object("TOWGS84[0,0,0,0,0,0,0]"), read));
    EXPECT_TRUE(read->is_identity());
    EXPECT_EQ(reader.error, "");
}

TEST(WktHorizontalTransformation, FailuresLeaveNoTransformationAndTheirMessages)
{
    struct row
    {
        std::string text;
        std::string method;
        std::string error;
        const char* label;
    };
    // The messages are kept as separate pieces because the reader appends them from the inside
    // out: warnings on single parameters first, then the reason, then the general failure.
    const std::string failed = "Failed to create parameterized transformation. ";
    const std::string not_enough = "Not enough parameters for parameterized transformation. ";
    const std::string unknown = "Warning: unidentified parameter in matrix value list. ";
    // Two unrecognised parameters give two warnings, and with no Helmert value left the list
    // counts as too short. The height names draw the same warning when they stand alone. The wrong
    // element type is reported with the general message only, without a reason before it.
    const std::vector<row> rows{
        {R"(PARAM_MT["helmert",)" + osgb_values + "]", "Position_Vector",
         "Unsupported type of parameterized transformation." + failed, "method names are case-sensitive"},
        {R"(PARAM_MT["helmert",PARAMETER["shift_x",1],PARAMETER["shift_y",2]])", "position_vector",
         unknown + unknown + not_enough + failed, "only unknown parameter names"},
        {R"(PARAM_MT["helmert",PARAMETER["src_height",10],PARAMETER["tgt_height",20]])",
         "geocentric_translation", unknown + unknown + not_enough + failed, "heights without Helmert values"},
        {R"(PARAM_MT["helmert"])", "position_vector", not_enough + failed, "no parameters"},
        {R"(CONCAT_MT["helmert",)" + osgb_values + "]", "position_vector", failed, "not a PARAM_MT"},
    };
    for (const row& r : rows)
    {
        wkt_reader reader;
        std::unique_ptr<transformation_matrix> read;
        EXPECT_FALSE(
            reader.read_parameterized_transformation(wkt_object(r.text), read, r.method, authority()))
            << r.label;
        // A failed read must leave the pointer null, so callers cannot mistake a half-filled
        // matrix for a result.
        EXPECT_EQ(read, nullptr) << r.label;
        EXPECT_EQ(reader.error, r.error) << r.label;
    }

    wkt_reader reader;
    std::unique_ptr<transformation_matrix> read;
    // One reader takes both failures, so the text expected below is the two messages in a row:
    // three values instead of seven, then seven values under the wrong keyword.
    EXPECT_FALSE(reader.read_towgs84(wkt_object("TOWGS84[1,2,3]"), read));
    EXPECT_FALSE(reader.read_towgs84(wkt_object("SPHEROID[1,2,3,4,5,6,7]"), read));
    EXPECT_EQ(read, nullptr);
    EXPECT_EQ(reader.error,
              "Construction of matrix transformation from towgs84 failed. Not of type towgs84. ");
}

TEST(WktHorizontalTransformation, AListWithoutHelmertValuesStillGivesTheShiftReadersAZeroFallback)
{
    wkt_reader reader;
    // Kept in a named variable so that the parsed tree outlives the parameter list taken from it.
    const wkt_object parsed(R"(PARAM_MT["ntv2",PARAMETER["file","a.gsb"]])");
    const Vek::geo2::wkt::wkt_parameter_list list =
        Vek::geo2::wkt::read_parameter_list(Vek::geo2::wkt::container_element(parsed));
    ASSERT_EQ(list.size(), 1u);
    std::unique_ptr<transformation_matrix> fallback;
    // The return value and the output disagree on purpose: false says that no Helmert value was
    // found, while the identity is still handed over for a caller that needs some matrix beside
    // its grid. read_parameterized_transformation, by contrast, leaves null in that case.
    EXPECT_FALSE(reader.create_parameterized_transformation(list, fallback, "position_vector", authority()));
    ASSERT_NE(fallback, nullptr);
    EXPECT_TRUE(fallback->is_identity());
}

TEST(WktHorizontalTransformation, HeightsAreTakenOnlyAsAPair)
{
    for (const bool both : {true, false})
    {
        wkt_reader reader;
        std::unique_ptr<transformation_matrix> read;
        // The second text drops the target height; the transformation itself must still be read,
        // without any fixed heights.
        const std::string heights = both ? R"(,PARAMETER["src_height",43],PARAMETER["tgt_height",0])"
                                         : R"(,PARAMETER["src_height",43])";
        ASSERT_TRUE(reader.read_parameterized_transformation(param_mt(osgb_values + heights), read,
                                                             "coordinate_frame", authority()));
        // Starts at a value that neither height has, so the expected target of 0.0 proves it was
        // written and not just left over.
        double source = -1.0;
        double target = -1.0;
        EXPECT_EQ(read->fixed_heights(source, target), both);
        if (both)
        {
            EXPECT_EQ(source, 43.0);
            EXPECT_EQ(target, 0.0);
        }
    }
}

TEST(WktHorizontalTransformation, MalformedNumbersReadAsZeroWithoutThrowing)
{
    // Covers text without digits, an exponent far beyond double's range, broken signs and
    // prefixes, stray quotes, and the words for not-a-number and infinity. "1,5" is also a
    // separator case: unquoted in TOWGS84 it turns seven values into eight.
    const std::vector<std::string> texts{"x",   "",     "1e999999", "--3", "0x",
                                         "1,5", "nan(", "\"7\"",    "nan", "inf"};
    for (const std::string& text : texts)
    {
        wkt_reader reader;
        std::unique_ptr<transformation_matrix> read;
        // What is tested is that no exception escapes; whether the read succeeds is left open,
        // since some of these texts also change the number of values.
        EXPECT_NO_THROW(reader.read_towgs84(wkt_object("TOWGS84[" + text + ",0,0,0,0,0,0]"), read)) << text;
        // Here the text stands in quotes as a parameter's value, which takes another route through
        // the parser than the bare number above.
        EXPECT_NO_THROW(reader.read_parameterized_transformation(
            param_mt(R"(PARAMETER["dx",")" + text + R"("],PARAMETER["ppm",")" + text + R"("])"), read,
            "position_vector", authority()))
            << text;
        std::unique_ptr<transformation_matrix_epoch> dependent;
        // The reference epoch and a rate get the same treatment, beside a valid dx that gives the
        // list a Helmert value.
        EXPECT_NO_THROW(reader.read_time_dependent_transformation(
            param_mt(R"(PARAMETER["dx",1],PARAMETER["t_0",")" + text + R"("],PARAMETER["rate_dx",")" + text +
                     R"("])"),
            dependent, "position_vector"))
            << text;
    }
}

TEST(WktHorizontalTransformation, TimeDependentEpochKinds)
{
    struct row
    {
        std::string epochs;
        double metadata_epoch;
        int32_t mode;
        double given;
        const char* label;
    };
    const std::string rate = R"(,PARAMETER["rate_dx",0.001])";
    // The epochs present decide the mode. Without t_0 there is none; with t_0 alone the reader's
    // metadata epoch, 2015.5, is used. With t_0 and t_trans, a rate selects t_trans, 2012, as the
    // given epoch, while without rates the values are taken to belong to t_0, 2010. The last row
    // sets the metadata epoch to 0 and so shows that it plays no part there.
    const std::vector<row> rows{
        {"", 2015.5, epoch_mode::none, 0.0, "no reference epoch"},
        {R"(,PARAMETER["t_0",2010.0])", 2015.5, epoch_mode::at_present_epoch, 2015.5,
         "the set-up's epoch stands in for t_trans"},
        {R"(,PARAMETER["t_0",2010.0],PARAMETER["t_trans",2012.0])" + rate, 2015.5, epoch_mode::at_given_epoch,
         2012.0, "both epochs and a rate"},
        {R"(,PARAMETER["t_0",2010.0],PARAMETER["t_trans",2012.0])", 0.0, epoch_mode::time_specific, 2010.0,
         "both epochs without rates"},
    };
    for (const row& r : rows)
    {
        wkt_reader reader;
        // Set directly here; reading a METADATA element fills the same field, as a later test
        // shows.
        reader.metadata.epoch = r.metadata_epoch;
        std::unique_ptr<transformation_matrix_epoch> read;
        ASSERT_TRUE(reader.read_time_dependent_transformation(param_mt(osgb_values + r.epochs), read,
                                                              "time_dependent_position_vector"))
            << r.label << ": " << reader.error;
        EXPECT_EQ(read->mode, r.mode) << r.label;
        EXPECT_EQ(read->given_epoch, r.given) << r.label;
        EXPECT_EQ(read->convention, rotation_convention::position_vector) << r.label;
        EXPECT_EQ(read->variant(), 2) << r.label;
    }

    wkt_reader reader;
    std::unique_ptr<transformation_matrix_epoch> read;
    // A rate and a reference epoch do not make a transformation without a Helmert value. Both
    // names are then reported as unidentified, giving the two equal warnings, and no object is
    // left behind.
    EXPECT_FALSE(
        reader.read_time_dependent_transformation(param_mt(R"(PARAMETER["rate_dx",1],PARAMETER["t_0",2010])"),
                                                  read, "time_dependent_coordinate_frame"));
    EXPECT_EQ(read, nullptr);
    EXPECT_EQ(reader.error, "Warning: unidentified parameter in matrix value list. "
                            "Warning: unidentified parameter in matrix value list. "
                            "Not enough parameters for time_dependent transformation. "
                            "Failed to create time-dependent transformation. ");
}

TEST(WktHorizontalTransformation, TimeDependentHelmertAgreesWithCctAtItsEpoch)
{
    wkt_reader reader;
    std::unique_ptr<transformation_matrix_epoch> read;
    // From 2010 to 2020 the rates act for ten years: dx becomes 446.448 + 10 * 0.01 = 446.548 m,
    // ez 0.842 + 10 * 0.3 = 3.842 arc-seconds, and the scale -20.489 + 10 * 0.5 = -15.489 ppm.
    ASSERT_TRUE(reader.read_time_dependent_transformation(
        param_mt(osgb_values +
                 R"(,PARAMETER["rate_dx",0.01],PARAMETER["rate_dy",0.02],PARAMETER["rate_dz",-0.03],)"
                 R"(PARAMETER["rate_ex",0.1],PARAMETER["rate_ey",0.2],PARAMETER["rate_ez",0.3],)"
                 R"(PARAMETER["rate_ppm",0.5],PARAMETER["t_0",2010],PARAMETER["t_trans",2020])"),
        read, "time_dependent_position_vector"))
        << reader.error;
    // Both epochs and rates are given, so the matrix is moved to t_trans; the time handed to cct
    // below has to be that same year.
    EXPECT_EQ(read->mode, epoch_mode::at_given_epoch);
    // The rotations of 2020 exceed an arc-second, where cct's small-angle matrix leaves the exact one.
    const std::vector<CctPoint> expected =
        RunCct("+proj=helmert " + osgb_cct +
                   " +dx=0.01 +dy=0.02 +dz=-0.03 +drx=0.1 +dry=0.2 +drz=0.3 +ds=0.5 +t_epoch=2010 "
                   "+convention=position_vector +exact",
               geocentric_points, {.decimals = 5, .time = 2020.0});
    ASSERT_EQ(expected.size(), geocentric_points.size());
    // No epoch is passed in: the transform works from the one read with the parameters.
    const std::unique_ptr<transform> step = read->create_transform();
    for (size_t i = 0; i < geocentric_points.size(); ++i)
    {
        const CctPoint& p = geocentric_points[i];
        const point3 got = step->apply({p[0], p[1], p[2]});
        for (size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(got[k], expected[i][k], 0.001) << "point " << i << " axis " << k;
    }
}

TEST(WktHorizontalTransformation, RatesTakeTheUnitsOfTheirValues)
{
    wkt_reader reader;
    std::unique_ptr<transformation_matrix_epoch> read;
    ASSERT_TRUE(reader.read_time_dependent_transformation(
        param_mt(
            R"(PARAMETER["dx",1],PARAMETER["ex",1],PARAMETER["rate_dx",2,UNIT["millimetre",0.001]],)"
            R"(PARAMETER["rate_ex",3,UNIT["milliarcsecond",4.84813681109536e-9]],PARAMETER["t_0",2010])"),
        read, "time_dependent_coordinate_frame"));
    // Rates are stored in metres and arc-seconds per year: 2 mm give 0.002, and 3 milliarcseconds
    // give 0.003, the factor 4.848e-9 being one milliarcsecond in radians. dx and ex have no unit
    // of their own, so the rates' units cannot have come from them.
    EXPECT_NEAR(read->rates.translation[0], 0.002, 1e-15);
    EXPECT_NEAR(read->rates.rotation[0], 0.003, 1e-15);
}

TEST(WktHorizontalTransformation, MetadataEpochDoesNotCarryToTheNextSetUp)
{
    wkt_reader reader;
    coordinate_manager first;
    // The metadata element alone is accepted as a text and leaves its epoch in the reader.
    ASSERT_TRUE(reader.read_crs_text(R"(METADATA["m",PARAMETER["t",2015.5]])", first, false));
    EXPECT_EQ(reader.metadata.epoch, 2015.5);
    coordinate_manager second;
    // This text has no metadata, so reading it has to clear the epoch left by the one before.
    ASSERT_TRUE(reader.read_crs_text(
        R"(GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]]])", second, false));
    std::unique_ptr<transformation_matrix_epoch> read;
    // With t_0 alone the given epoch is copied from the metadata; a leftover would show as 2015.5
    // here instead of 0.
    ASSERT_TRUE(reader.read_time_dependent_transformation(param_mt(osgb_values + R"(,PARAMETER["t_0",2010])"),
                                                          read, "time_dependent_position_vector"));
    EXPECT_EQ(read->given_epoch, 0.0);
}

TEST(WktHorizontalTransformation, GridShiftElements)
{
    struct row
    {
        std::string text;
        bool read;
        uint16_t components;
        uint16_t type;
        std::string first;
        std::string second;
        const char* label;
    };
    // A single latitude and longitude file serves as both first and second file, while separate
    // easting and northing files keep their own places. The coordinates value sets the type,
    // degrees for geographic and metres for topocentric, and must match in case; the model name is
    // more lenient, with blanks allowed for underscores. One empty value rejects the whole
    // element.
    const std::vector<row> rows{
        {R"(PARAM_MT["horizontal offset model",PARAMETER["coordinates","geographic"],)"
         R"(PARAMETER["latitude_and_longitude_difference_file","grid.gsb"],PARAMETER["x_factor",2]])",
         true, shift_components::position, coordinate_type::geographic_degrees, "grid.gsb", "grid.gsb",
         "loosely spelled model name"},
        {R"(PARAM_MT["grid_shift_osgb",PARAMETER["coordinates","topocentric"],)"
         R"(PARAMETER["easting_difference_file","e.txt"],PARAMETER["northing_difference_file","n.txt"]])",
         true, shift_components::position, coordinate_type::projected_metres, "e.txt", "n.txt", "two files"},
        {R"(PARAM_MT["grid_shift",PARAMETER["coordinates","Geographic"],PARAMETER["easting_difference_file","e"]])",
         false, 0, 0, "", "", "coordinates are compared exactly"},
        {R"(PARAM_MT["grid_shift",PARAMETER["easting_difference_file","e"],PARAMETER["file_format","",)"
         R"(UNIT["metre",1]]])",
         false, 0, 0, "", "", "an empty value"},
        {R"(PARAM_MT["grid_shift"])", false, 0, 0, "", "", "no parameters"},
        {R"(PARAM_MT["affine",PARAMETER["easting_difference_file","e"]])", false, 0, 0, "", "",
         "not a grid-shift name"},
    };
    for (const row& r : rows)
    {
        wkt_reader reader;
        shift_grid grid;
        // A marker that shows whether a rejected element wrote to the caller's grid.
        grid.first_file = "untouched";
        EXPECT_EQ(reader.read_grid_shift(wkt_object(r.text), grid), r.read) << r.label;
        // Holds for rejected elements as well: this reader stays silent, and the callers that need
        // the grid add their own message.
        EXPECT_EQ(reader.error, "") << r.label;
        if (!r.read)
        {
            EXPECT_EQ(grid.first_file, "untouched") << r.label;
            // The remaining expectations describe a grid that was read, so rejected rows stop
            // here.
            continue;
        }
        EXPECT_EQ(grid.components, r.components) << r.label;
        EXPECT_EQ(grid.type_code, r.type) << r.label;
        EXPECT_EQ(grid.first_file, r.first) << r.label;
        EXPECT_EQ(grid.second_file, r.second) << r.label;
    }

    wkt_reader reader;
    shift_grid grid;
    // A geoid file makes this a height shift, with the name in its own field and no coordinates
    // value needed. The interpolation "spline" becomes 1, and a factor that is not given stays at
    // 1.0.
    ASSERT_TRUE(reader.read_grid_shift(
        wkt_object(
            R"(PARAM_MT["grid_shift",PARAMETER["geoid_model_file","g.gtx"],PARAMETER["interpolation_method",)"
            R"("spline"],PARAMETER["y_factor","x"]])"),
        grid));
    EXPECT_EQ(grid.components, shift_components::height);
    EXPECT_EQ(grid.single_file, "g.gtx");
    EXPECT_EQ(grid.interpolation, 1);
    EXPECT_EQ(grid.x_factor, 1.0);
    // A factor that is present but not a number reads as 0, not as the default of 1.
    EXPECT_EQ(grid.y_factor, 0.0);
}

// Used for both the forward and the inverse step, so that the grid's shift is applied in the same
// projected coordinates it is defined in. The axes are given because a PARAM_MT step has no datum
// to take them from.
const std::string tm_step = R"(PARAMETER["latitude_of_origin",49],PARAMETER["central_meridian",-2],)"
                            R"(PARAMETER["scale_factor",0.9996012717],PARAMETER["false_easting",400000],)"
                            R"(PARAMETER["false_northing",-100000],PARAMETER["semi_major",6378137],)"
                            R"(PARAMETER["semi_minor",6356752.314140356])";

// Builds the three steps the reader expects: project, shift in metres, then project back. Accuracy
// and authority stand inside the shift element, and the transformation has to pick them up from
// there.
std::string concat_mt(const std::string& first_file, const std::string& second_file)
{
    return R"(CONCAT_MT[PARAM_MT["Transverse_Mercator",)" + tm_step +
           R"(],PARAM_MT["grid_shift",)"
           R"(PARAMETER["coordinates","topocentric"],PARAMETER["easting_difference_file",")" +
           first_file + R"("],PARAMETER["northing_difference_file",")" + second_file +
           R"("],PARAMETER["transformation_accuracy",0.1],AUTHORITY["EPSG","9633"]],)"
           R"(INVERSE_MT["Transverse_Mercator",)" +
           tm_step + R"(],UNIT["metre",1]])";
}

TEST(WktHorizontalTransformation, GridTransformationCodesFromTheShiftFiles)
{
    struct row
    {
        std::string first;
        std::string second;
        int32_t code;
        const char* label;
    };
    // Both file names must point to the same model, in any case. A mixed pair is still read as a
    // grid transformation but gets the code 0.
    const std::vector<row> rows{
        {"OSTN15_e.txt", "ostn15_n.txt", grid_variant::ostn15, "OSTN15 in any case"},
        {"ostn02_e.txt", "OSTN02_n.txt", grid_variant::ostn02, "OSTN02"},
        {"ostn15_e.txt", "ostn02_n.txt", 0, "mixed"},
    };
    for (const row& r : rows)
    {
        wkt_reader reader;
        std::unique_ptr<transformation_grid> read;
        ASSERT_TRUE(reader.read_grid_transformation(wkt_object(concat_mt(r.first, r.second)), read))
            << r.label << ": " << reader.error;
        EXPECT_EQ(read->variant(), r.code) << r.label;
        // Stops the test before the projection is dereferenced below.
        ASSERT_NE(read->source_projection(), nullptr) << r.label;
        ASSERT_NE(read->target_projection(), nullptr) << r.label;
        EXPECT_NEAR(read->source_projection()->shape.semi_major_axis, 6378137.0, 1e-6) << r.label;
        // The file name keeps its original spelling; ignoring case is for recognising the model,
        // not for storing it.
        EXPECT_EQ(read->shift()->first_file, r.first) << r.label;
        EXPECT_EQ(read->accuracy(), 0.1) << r.label;
        EXPECT_EQ(read->method_authority().code, 9633) << r.label;
    }

    wkt_reader reader;
    std::unique_ptr<transformation_grid> read;
    std::string broken = concat_mt("e", "n");
    // Swaps the 11 characters of "topocentric" for a value that the shift reader does not know,
    // leaving the rest of the text valid.
    broken.replace(broken.find("topocentric"), 11, "local");
    EXPECT_FALSE(reader.read_grid_transformation(wkt_object(broken), read));
    EXPECT_EQ(read, nullptr);
    // The two messages run together without a blank, since the first ends without one; the
    // comparison is exact, so changing either wording breaks it.
    EXPECT_EQ(
        reader.error,
        "Grid shift was present, but could not be created.Construction of grid transformation failed. ");
}

TEST(WktHorizontalTransformation, DatumTowgs84RegistersWgs84AndTheTransformation)
{
    wkt_reader reader;
    coordinate_manager manager;
    // Reading one geographic system with TOWGS84 has to register three things: its own datum, the
    // WGS 84 datum as target, and the transformation between them.
    ASSERT_TRUE(reader.read_crs_text(
        R"(GEOGCS["OSGB 1936",DATUM["OSGB_1936",SPHEROID["Airy 1830",6377563.396,299.3249646],)"
        R"(TOWGS84[446.448,-125.157,542.06,0.15,0.247,0.842,-20.489]],PRIMEM["Greenwich",0]])",
        manager, false))
        << reader.error;
    ASSERT_NE(manager.geodetic_datum_at(1), nullptr);
    // The name is taken from the manager and not spelled out, so the look-up below uses whatever
    // spelling the reader registered.
    const std::string wgs84 = manager.geodetic_datum_at(1)->name;
    // The cast gives null both when no transformation is registered and when it is of another
    // type, so one check covers the two cases.
    const auto* read =
        dynamic_cast<const transformation_matrix*>(manager.find_transformation("OSGB 1936", wgs84));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->convention, rotation_convention::position_vector);
    EXPECT_NEAR(read->translation[0], 446.448, 1e-12);

    coordinate_manager failing;
    // Two values are too few for TOWGS84, and here that fails the whole system instead of dropping
    // the transformation. The messages go from the innermost element outwards.
    EXPECT_FALSE(reader.read_crs_text(
        R"(GEOGCS["X",DATUM["X",SPHEROID["Airy 1830",6377563.396,299.3249646],TOWGS84[1,2]]])", failing,
        false));
    EXPECT_EQ(reader.error, "Construction of matrix transformation from towgs84 failed. "
                            "Could not construct Geographic CRS"
                            "Creation of Geographic Survey CRS failed. ");
}

TEST(WktHorizontalTransformation, ProjectedSystemKeepsItsCorrectionGrid)
{
    // Ends right after the comma that follows "coordinates", so that each use appends the value
    // and closes the elements itself.
    const std::string projcs =
        R"(PROJCS["OSGB",GEOGCS["ETRS89",DATUM["ETRS89",SPHEROID["GRS 1980",6378137,298.257222101]]],)"
        R"(PROJECTION["Transverse_Mercator"],)" +
        tm_step + R"(,PARAM_MT["Horizontal_Offset_Model",PARAMETER["coordinates",)";
    wkt_reader reader;
    coordinate_manager manager;
    ASSERT_TRUE(reader.read_crs_text(projcs + R"("topocentric"],PARAMETER["easting_difference_file","e"]],)"
                                              R"(UNIT["metre",1]])",
                                     manager, false))
        << reader.error;
    ASSERT_NE(manager.projection.grid_shift(), nullptr);
    EXPECT_EQ(manager.projection.grid_shift()->first_file, "e");

    coordinate_manager second;
    // An unusable correction grid does not fail a projected system: the read succeeds without a
    // grid and leaves a message. In a CONCAT_MT, where the shift is the transformation itself, the
    // same fault fails the read.
    EXPECT_TRUE(reader.read_crs_text(projcs + R"("odd"]],UNIT["metre",1]])", second, false));
    EXPECT_EQ(second.projection.grid_shift(), nullptr);
    EXPECT_EQ(reader.error, "Correction grid shift was present, but could not be created.");
}

TEST(WktHorizontalTransformation, NameTests)
{
    using namespace Vek::geo2::wkt;
    // Grid-shift names are compared without regard to case, with blanks standing for underscores,
    // and a known name may be followed by more text but not preceded by it.
    EXPECT_TRUE(is_grid_shift_model_name("Horizontal Offset Model"));
    EXPECT_TRUE(is_grid_shift_model_name("GRID_SHIFT_x"));
    EXPECT_FALSE(is_grid_shift_model_name("my_grid_shift"));
    EXPECT_TRUE(is_hpgn_name("HPGN_lat.las"));
    EXPECT_FALSE(is_ostn02_name("ostn2"));
    EXPECT_TRUE(is_ntv2_rd_authority(authority("EPSG", 9282)));
    // Authority names, unlike model names, have to match in case.
    EXPECT_FALSE(is_ntv2_rd_authority(authority("epsg", 9282)));
    EXPECT_TRUE(is_ireland_polynomial_authority(authority("VEK", 54)));
}
} // namespace
