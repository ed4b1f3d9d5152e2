// Ellipsoids: construction rules, comparison, the sphere's limits, the look-ups and parameter texts.
#include "geo2/items/ellipsoids/datum_ellipsoid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace
{
using namespace Vek::geo2;

// Compares exactly, because a sphere's derived values must be set to zero and not merely come out
// small.
void expect_sphere(const ellipsoid& e, double radius, const char* label)
{
    EXPECT_EQ(e.semi_major_axis, radius) << label;
    EXPECT_EQ(e.semi_minor_axis, radius) << label;
    EXPECT_EQ(e.flattening, 0.0) << label;
    EXPECT_EQ(e.eccentricity, 0.0) << label;
    EXPECT_EQ(e.second_eccentricity, 0.0) << label;
    EXPECT_EQ(e.eccentricity_squared, 0.0) << label;
    EXPECT_EQ(e.second_eccentricity_squared, 0.0) << label;
}

TEST(Ellipsoid, WhatGivesASphere)
{
    // The second argument is the inverse flattening. Zero, a negative number and NaN are each
    // taken as no flattening, so no division by them reaches the axes.
    expect_sphere(ellipsoid(6378137, 0), 6378137, "inverse flattening 0");
    expect_sphere(ellipsoid(6378137, -5), 6378137, "negative inverse flattening");
    expect_sphere(ellipsoid(6378137, std::numeric_limits<double>::quiet_NaN()), 6378137, "NaN");
    expect_sphere(ellipsoid_from_axes(6378137, 6378137), 6378137, "equal axes");
    // A polar axis longer than the equatorial one is not kept: the result is a sphere of the first
    // axis.
    expect_sphere(ellipsoid_from_axes(6378137, 6378245), 6378137, "b above a");
    expect_sphere(ellipsoid_from_eccentricity(6378137, 0), 6378137, "no eccentricity");
}

TEST(Ellipsoid, DerivedValues)
{
    const ellipsoid wgs84;
    EXPECT_EQ(wgs84.semi_major_axis, 6378137.0);
    EXPECT_NEAR(wgs84.semi_minor_axis, 6356752.314245179, 1e-8);
    EXPECT_NEAR(wgs84.eccentricity_squared, 0.0066943799901413165, 1e-17);
    EXPECT_NEAR(wgs84.second_eccentricity_squared, 0.006739496742276434, 1e-17);
    EXPECT_NEAR(wgs84.inverse_flattening(), 298.257223563, 1e-9);
    // The second argument here is the squared eccentricity, not the eccentricity. This line and
    // the next rebuild the same ellipsoid from a derived value.
    EXPECT_TRUE(ellipsoid_from_eccentricity(6378137, wgs84.eccentricity_squared) == wgs84);
    EXPECT_TRUE(ellipsoid_from_axes(6378137, wgs84.semi_minor_axis) == wgs84);
    EXPECT_NEAR(wgs84.average_axis(), (wgs84.semi_major_axis + wgs84.semi_minor_axis) / 2, 1e-8);
    EXPECT_NEAR(wgs84.mean_radius(), (2 * wgs84.semi_major_axis + wgs84.semi_minor_axis) / 3, 1e-8);
    EXPECT_NEAR(wgs84.volumetric_radius(), std::cbrt(6378137.0 * 6378137.0 * wgs84.semi_minor_axis), 1e-6);
    // The factor is R / (R + h), with R the Gaussian radius at that latitude in radians and h the
    // height.
    EXPECT_NEAR(wgs84.elevation_factor(0.5, 100.0),
                wgs84.gaussian_radius(0.5) / (wgs84.gaussian_radius(0.5) + 100.0), 1e-15);
    // Both functions must be given the same latitude, one by its sine and the other by its cosine;
    // their ratio is then b / a, the square root of 1 - e².
    const double c = std::cos(0.7);
    EXPECT_NEAR(wgs84.w_from_sin(std::sin(0.7)) / wgs84.v_from_cos(c),
                std::sqrt(1 - wgs84.eccentricity_squared), 1e-15);
}

TEST(Ellipsoid, SphereRadiiAreItsRadius)
{
    const ellipsoid s(6371000.0, 0.0);
    // With no flattening these radii coincide, whatever the latitude, so a formula that divides by
    // the eccentricity would show up here as NaN.
    for (double r : {s.authalic_radius(), s.rectifying_radius(), s.mean_radius(), s.volumetric_radius(),
                     s.meridian_radius(0.3), s.prime_vertical_radius(0.3), s.gaussian_radius(0.3)})
        EXPECT_NEAR(r, 6371000.0, 1e-8);
    EXPECT_NEAR(s.quarter_meridian(), 6371000.0 * std::numbers::pi / 2, 1e-6);
}

TEST(Ellipsoid, Comparison)
{
    const ellipsoid a(6378137.0, 298.257223563);
    // Equality allows 0.1 mm: 0.09 mm on both axes still passes and 0.11 mm does not. The axes are
    // plain members, so changing them leaves the flattening as it was.
    ellipsoid near = a;
    near.semi_major_axis += 0.00009;
    near.semi_minor_axis += 0.00009;
    EXPECT_TRUE(a == near);
    ellipsoid far = a;
    far.semi_major_axis += 0.00011;
    far.semi_minor_axis += 0.00011;
    EXPECT_FALSE(a == far);
    // The comparison with the tolerance is strict, so with a tolerance of 0 an ellipsoid is not
    // even near itself.
    EXPECT_FALSE(a.is_near(a, 0.0));
    EXPECT_TRUE(a.is_near(far, 0.0002));
}

TEST(Ellipsoid, ParameterFunctions)
{
    // An inverse flattening of 0 stands for a sphere in both directions: it gives b = a, and equal
    // axes give 0 back instead of a division by zero.
    EXPECT_EQ(semi_minor_axis_from_inverse_flattening(6378137, 0), 6378137);
    EXPECT_EQ(flattening_from_axes(6378137, 6378137), 0.0);
    EXPECT_EQ(inverse_flattening_from_axes(6378137, 6378137), 0.0);
    EXPECT_NEAR(inverse_flattening_from_axes(6378206.4, 6356583.8), 294.9786982138982, 1e-9);
    // The flag selects the squared value: false below is compared with the eccentricity, true with
    // the second eccentricity squared.
    EXPECT_EQ(eccentricity_from_inverse_flattening(0, true), 0.0);
    EXPECT_EQ(second_eccentricity_from_inverse_flattening(0, false), 0.0);
    const ellipsoid wgs84;
    EXPECT_NEAR(eccentricity_from_inverse_flattening(298.257223563, false), wgs84.eccentricity, 1e-16);
    EXPECT_NEAR(second_eccentricity_from_inverse_flattening(298.257223563, true),
                wgs84.second_eccentricity_squared, 1e-16);
}

TEST(DatumEllipsoid, ByCode)
{
    const datum_ellipsoid grs = datum_ellipsoid_by_code(7019);
    EXPECT_EQ(grs.name, "GRS 1980");
    EXPECT_EQ(grs.authority.name, "EPSG");
    EXPECT_EQ(grs.unit.name, "meter");
    // Zero, a negative code and an unknown one end alike, in an undefined ellipsoid with axes of
    // -1 that still has a usable unit.
    for (int32_t code : {0, -1, 9999})
    {
        const datum_ellipsoid undefined = datum_ellipsoid_by_code(code);
        EXPECT_TRUE(undefined.name.empty()) << code;
        EXPECT_EQ(undefined.semi_major_axis, -1.0) << code;
        EXPECT_EQ(undefined.semi_minor_axis, -1.0) << code;
        EXPECT_EQ(undefined.flattening, 0.0) << code;
        EXPECT_EQ(undefined.unit.name, "meter") << code;
        EXPECT_EQ(undefined.authority.code, -1) << code;
    }
}

TEST(DatumEllipsoid, ByName)
{
    struct row
    {
        const char* text;
        const char* name;
        double a;
    };
    // A name may stand anywhere in the text and in another case, as the Bessel row shows. A text
    // without a match, even a plausible one such as Clarke 1880, keeps its own words as the name
    // and gets the axis -1.
    const row rows[] = {
        {"WGS 1984", "WGS 84", 6378137.0},
        {"wgs_84", "WGS 84", 6378137.0},
        {"ETRS89 (EUREF89)", "GRS 1980", 6378137.0},
        {"ITRF2008", "GRS 1980", 6378137.0},
        {"NAD83", "GRS 1980", 6378137.0},
        {"GRS80", "GRS 1980", 6378137.0},
        {"Datum on bessel 1841", "Bessel 1841", 6377397.155},
        {"Clarke 1880", "Clarke 1880", -1.0},
        {"", "", -1.0},
    };
    for (const auto& r : rows)
    {
        const datum_ellipsoid e = datum_ellipsoid_by_name(r.text);
        EXPECT_EQ(e.name, r.name) << r.text;
        EXPECT_EQ(e.semi_major_axis, r.a) << r.text;
    }
}

TEST(DatumEllipsoid, WellKnownAreInTheirOrder)
{
    const auto all = well_known_ellipsoids();
    // Adding a predefined ellipsoid means changing this count, and putting it at either end breaks
    // the names checked next.
    ASSERT_EQ(all.size(), 12u);
    EXPECT_EQ(all.front().name, "WGS 84");
    EXPECT_EQ(all.back().name, "Krassowsky 1940");
    EXPECT_EQ(datum_ellipsoid().name, "WGS 84");
    EXPECT_EQ(datum_ellipsoid().authority.code, 7030);
}

TEST(DatumEllipsoid, MatchModes)
{
    // The name says WGS 84 while the shape is GRS 1980, so name and shape can be tested apart.
    datum_ellipsoid renamed("My WGS 84 copy", datum_ellipsoid_grs_1980());
    const datum_ellipsoid wgs84 = datum_ellipsoid_wgs_84();
    // The third argument is the mode and the last the tolerance in metres. Mode 1 goes by the
    // name, so a tolerance of 0 does no harm; mode 2 accepts near axes although the name lacks the
    // word; modes 3 and -1 are given both a fitting name and near axes.
    EXPECT_TRUE(renamed.matches("wgs", wgs84, 1, 0.0));
    EXPECT_FALSE(renamed.matches("ITRF", wgs84, 1, 0.0));
    EXPECT_TRUE(renamed.matches("ITRF", wgs84, 2, 0.001));
    EXPECT_FALSE(renamed.matches("wgs", wgs84, 3, 0.00001));
    EXPECT_TRUE(renamed.matches("wgs", wgs84, -1, 0.001));
    // GRS 1980 and WGS 84 differ by 0.105 mm in b.
    EXPECT_FALSE(renamed.matches("WGS", wgs84, 0, 1.0));
    EXPECT_TRUE(renamed.matches("anything", datum_ellipsoid_grs_1980(), 0, 0.0));
    EXPECT_TRUE(renamed.is_wgs84(3, 0.001));
    EXPECT_FALSE(renamed.is_grs80(1, 0.0));
    EXPECT_TRUE(renamed.is_grs80(0, 0.0));
    datum_ellipsoid itrf("ITRF2014", datum_ellipsoid_grs_1980());
    // ITRF is compared with the shape of GRS 1980, which this ellipsoid has exactly.
    EXPECT_TRUE(itrf.is_itrf(3, 1e-6));
    // An empty list of words sets no condition on the name.
    EXPECT_TRUE(renamed.matches(std::vector<std::string>{}, wgs84, 1, 0.0));
}

TEST(DatumEllipsoid, ParameterTexts)
{
    const datum_ellipsoid wgs84 = datum_ellipsoid_wgs_84();
    EXPECT_EQ(wgs84.parameter_text(2), "EPSG");
    EXPECT_EQ(wgs84.parameter_text(3), "7030");
    EXPECT_EQ(wgs84.parameter_text(4), "WGS 84");
    EXPECT_EQ(wgs84.parameter_text(6), "6378137.0000");
    EXPECT_EQ(wgs84.parameter_text(7), "6356752.3142");
    EXPECT_EQ(wgs84.parameter_text(9), "298.2572235630");
    EXPECT_EQ(wgs84.parameter_text(14), "meter");
    EXPECT_EQ(wgs84.parameter_text(15), "1.000000000000000");
    EXPECT_EQ(wgs84.parameter_text(5), "unknown parameter");
    // A sphere's inverse flattening prints as 0, not as an infinity.
    const datum_ellipsoid sphere("ball", 6371000.0, 0.0);
    EXPECT_EQ(sphere.parameter_text(9), "0.0000000000");
}

TEST(DatumEllipsoid, AssignmentKeepsAKnownUnitKind)
{
    datum_ellipsoid target = datum_ellipsoid_wgs_84();
    datum_ellipsoid source = datum_ellipsoid_bessel_1841();
    // The source's unit has factor 2.0 and kind 0. The assignment takes over the factor, but a
    // kind of 0 does not overwrite the target's kind 1.
    source.unit = unit_of_measure(2.0, 0);
    source.set_status(3);
    target = source;
    EXPECT_EQ(target.name, "Bessel 1841");
    EXPECT_EQ(target.semi_major_axis, 6377397.155);
    EXPECT_EQ(target.status, 3);
    EXPECT_EQ(target.unit.kind, 1);
    EXPECT_EQ(target.unit.factor, 2.0);
}
} // namespace
