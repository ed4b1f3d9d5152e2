// Every predefined unit, ellipsoid, prime meridian and sphere against PROJ's proj.db, and the radii and
// the quarter meridian against GeographicLib (data/*_reference.txt, made by data/make_items_reference.py).
#include "geo2/items/ellipsoids/datum_ellipsoid.h"
#include "geo2/items/meridians/datum_meridian.h"
#include "geo2/items/spheres/datum_sphere.h"
#include "testsupport/ReferenceRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <utility>

namespace
{
using namespace Vek::geo2;
using Vek::testsupport::LoadRows;

// These values are the first column of proj_db_reference.txt, so changing one breaks the match
// with the data file.
enum row_kind
{
    unit_row = 1,
    ellipsoid_row = 2,
    meridian_row = 3,
    sphere_row = 4,
};

using dump = std::map<std::pair<int, int>, std::vector<double>>;

// The table holds functions rather than units, so our_dump builds each unit by a call. The survey
// unit is listed too, but the authority test in our_dump leaves it out.
constexpr unit_of_measure (*all_units[])() = {unit_of_measure_meter,
                                              unit_of_measure_millimeter,
                                              unit_of_measure_foot,
                                              unit_of_measure_us_survey_foot,
                                              unit_of_measure_nautical_mile,
                                              unit_of_measure_unknown,
                                              unit_of_measure_fathom,
                                              unit_of_measure_yard,
                                              unit_of_measure_link,
                                              unit_of_measure_survey_unit,
                                              unit_of_measure_radian,
                                              unit_of_measure_microradian,
                                              unit_of_measure_degree,
                                              unit_of_measure_arcminute,
                                              unit_of_measure_arcsecond,
                                              unit_of_measure_milliarcsecond,
                                              unit_of_measure_grad,
                                              unit_of_measure_sexagesimal_dms,
                                              unit_of_measure_unity,
                                              unit_of_measure_part_per_million,
                                              unit_of_measure_part_per_billion,
                                              unit_of_measure_second,
                                              unit_of_measure_year};

// Our EPSG items in the rows of the reference file; the system's own ("VEK") are not in the dataset.
dump our_dump()
{
    dump rows;
    for (auto make : all_units)
    {
        const unit_of_measure u = make();
        // Code 9110, the sexagesimal form, is entered as -1.0 in place of the degree's factor that
        // the unit carries. The reference row has to hold the same marker for the comparison to
        // pass.
        if (u.authority.name == "EPSG")
            rows[{unit_row, u.authority.code}] = {u.authority.code == 9110 ? -1.0 : u.factor};
    }
    // Unlike the other loops, this one does not filter by authority, so an ellipsoid added to the
    // list needs a reference row under its code, or the size check fails.
    for (const auto& e : well_known_ellipsoids())
        rows[{ellipsoid_row, e.authority.code}] = {e.semi_major_axis, e.inverse_flattening(),
                                                   e.semi_minor_axis};
    // Longitudes are held in radians but listed in degrees, hence the conversion here and the way
    // back in the comparison.
    for (const auto& m : well_known_meridians())
        if (m.authority.name == "EPSG")
            rows[{meridian_row, m.authority.code}] = {m.longitude * 180.0 / std::numbers::pi};
    for (const auto& s : well_known_spheres())
        if (s.authority.name == "EPSG")
            rows[{sphere_row, s.authority.code}] = {s.radius};
    return rows;
}

// Columns 0 and 1 form the key and the rest are the values: a row 1, 9002, 0.3048 becomes {1,
// 9002} with one value. A row needs at least two columns, and a repeated key would overwrite the
// earlier row.
dump reference_dump()
{
    dump rows;
    for (const auto& r : LoadRows("proj_db_reference.txt"))
        rows[{static_cast<int>(r[0]), static_cast<int>(r[1])}] = std::vector<double>(r.begin() + 2, r.end());
    return rows;
}

TEST(ReferenceDump, AgreesWithProjDb)
{
    const dump ours = our_dump();
    const dump reference = reference_dump();
    // Equal sizes, together with finding each reference key below, prove that the two key sets are
    // the same; the loop alone would miss an extra item on our side.
    ASSERT_EQ(ours.size(), reference.size());
    for (const auto& [key, ref] : reference)
    {
        const std::string label = "kind " + std::to_string(key.first) + " code " + std::to_string(key.second);
        const auto found = ours.find(key);
        ASSERT_NE(found, ours.end()) << label;
        const auto& v = found->second;
        // The lengths must agree before the switch indexes into both vectors.
        ASSERT_EQ(v.size(), ref.size()) << label;
        switch (key.first)
        {
        case unit_row:
            // The tolerance is relative, because factors range from 1e-9 to about 3e7. The
            // absolute value keeps it positive for the -1.0 marker.
            EXPECT_NEAR(v[0], ref[0], std::fabs(ref[0]) * 1e-14) << label;
            break;
        case ellipsoid_row:
            // The semi-major axis must match exactly as a defining value, while the inverse
            // flattening has a relative tolerance and the semi-minor axis an absolute one of a
            // micrometre.
            EXPECT_EQ(v[0], ref[0]) << label;
            EXPECT_NEAR(v[1], ref[1], ref[1] * 1e-12) << label;
            EXPECT_NEAR(v[2], ref[2], 1e-6) << label;
            break;
        case meridian_row:
            // Both sides go back to radians because unit_tolerance is an angle in radians, about
            // 9e-10 degrees.
            EXPECT_NEAR(v[0] * std::numbers::pi / 180.0, ref[0] * std::numbers::pi / 180.0, unit_tolerance)
                << label;
            break;
        default:
            EXPECT_EQ(v[0], ref[0]) << label;
        }
    }
}

// The ellipsoid or sphere of a code, as an ellipsoid.
ellipsoid shape_of(int code)
{
    const datum_ellipsoid e = datum_ellipsoid_by_code(code);
    // A semi-major axis that is not positive is taken to mean that no ellipsoid has the code, and
    // the code is then looked up among the spheres.
    if (e.semi_major_axis > 0)
        return e;
    return ellipsoid(datum_sphere_by_code(code).radius, 0.0);
}

// Columns are the code, the latitude in degrees, then the meridian, prime vertical, parallel and
// geocentric radii in metres.
TEST(ReferenceDump, RadiiAgreeWithGeographicLib)
{
    const auto rows = LoadRows("radii_reference.txt");
    // The fixed count stops a short or empty file from passing through a loop that checks little
    // or nothing.
    ASSERT_EQ(rows.size(), 96u);
    for (const auto& r : rows)
    {
        const ellipsoid e = shape_of(static_cast<int>(r[0]));
        const double phi = r[1] * std::numbers::pi / 180.0;
        const std::string label = "code " + std::to_string(r[0]) + " latitude " + std::to_string(r[1]);
        EXPECT_NEAR(e.meridian_radius(phi), r[2], 1e-4) << label;
        EXPECT_NEAR(e.meridian_radius_from_sin(std::sin(phi)), r[2], 1e-4) << label;
        EXPECT_NEAR(e.prime_vertical_radius(phi), r[3], 1e-4) << label;
        EXPECT_NEAR(e.parallel_radius(phi), r[4], 1e-4) << label;
        EXPECT_NEAR(e.parallel_radius_from_sin(std::sin(phi)), r[4], 1e-4) << label;
        EXPECT_NEAR(e.geocentric_radius(phi), r[5], 1e-4) << label;
        // The Gaussian radius has no column of its own; it is the geometric mean of the two
        // principal radii in columns 2 and 3.
        EXPECT_NEAR(e.gaussian_radius(phi), std::sqrt(r[2] * r[3]), 1e-4) << label;
        // This ratio is a pure number near 1, not a length, so it gets a far smaller tolerance
        // than the radii.
        EXPECT_NEAR(e.curvature_ratio(phi), r[3] / r[2], 1e-10) << label;
        // Euler: a normal section at 45 degrees has the harmonic mean of the principal radii.
        EXPECT_NEAR(e.azimuth_radius(phi, std::numbers::pi / 4), 2.0 / (1.0 / r[2] + 1.0 / r[3]), 1e-4)
            << label;
    }
}

// After the code come the quarter meridian, the authalic radius and the rectifying radius,
// compared to a millimetre.
TEST(ReferenceDump, QuarterMeridianAndRadiiOfTheShapeAgreeWithGeographicLib)
{
    const auto rows = LoadRows("shape_reference.txt");
    ASSERT_EQ(rows.size(), 15u);
    for (const auto& r : rows)
    {
        const ellipsoid e = shape_of(static_cast<int>(r[0]));
        const std::string label = "code " + std::to_string(r[0]);
        EXPECT_NEAR(e.quarter_meridian(), r[1], 1e-3) << label;
        EXPECT_NEAR(e.authalic_radius(), r[2], 1e-3) << label;
        EXPECT_NEAR(e.rectifying_radius(), r[3], 1e-3) << label;
    }
}
} // namespace
