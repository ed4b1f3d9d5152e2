// Mercator and Hotine oblique Mercator: the worked examples, the origin rules and the printed texts.
// Agreement with PROJ over their areas of use is in ProjectionReferenceTest.
#include "ProjectionTestSupport.h"

#include "classicgeo/projections/ProjMercator.h"
#include "classicgeo/projections/ProjOblMercator.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
using namespace Vek::classicgeo::test;

TEST(ProjMercator, GuidanceNoteExamples)
{
    // EPSG Guidance Note 7-2, Mercator variant A (Batavia / NEIEZ) and variant B (Pulkovo 1942 /
    // Caspian Sea Mercator, the standard parallel given as latitude of origin with scale factor 1).
    struct Case
    {
        const char* ellipsoid;
        double a, inverseFlattening, lat0, lon0, fe, fn, k0, lat, lon, easting, northing;
    };
    const Case cases[] = {
        {"Bessel 1841", 6377397.155, 299.1528128, 0.0, 110.0, 3900000.0, 900000.0, 0.997, -3.0, 120.0,
         5009726.58, 569150.82},
        {"Krassowsky 1940", 6378245.0, 298.3, 42.0, 51.0, 0.0, 0.0, 1.0, 53.0, 53.0, 165704.29, 5171848.07},
    };
    for (const auto& c : cases)
    {
        const auto merc = MakeProjectionDeg(7, Ellipsoid(c.ellipsoid, c.a, c.inverseFlattening), c.lat0,
                                            c.lon0, c.fe, c.fn, c.k0);
        const CGridPoint p = Forward(*merc, c.lat, c.lon);
        EXPECT_NEAR(p.easting, c.easting, 0.005) << c.ellipsoid;
        EXPECT_NEAR(p.northing, c.northing, 0.005) << c.ellipsoid;
        const CGeographicPoint back = Inverse(*merc, p.easting, p.northing);
        EXPECT_NEAR(back.latitude / kDeg, c.lat, 1e-12) << c.ellipsoid;
        EXPECT_NEAR(back.longitude / kDeg, c.lon, 1e-12) << c.ellipsoid;
        EXPECT_EQ(merc->GetConvergence(At(*merc, c.lat, c.lon)), 0.0);
    }
}

TEST(ProjMercator, StandardParallelHasUnitScale)
{
    const auto merc =
        MakeProjectionDeg(7, Ellipsoid("Krassowsky 1940", 6378245.0, 298.3), 42.0, 51.0, 0.0, 0.0, 1.0);
    EXPECT_EQ(merc->latitudeOfOrigin, 0.0);
    EXPECT_NEAR(merc->GetPointScaleFactor(At(*merc, 42.0, 60.0)), 1.0, 1e-15);
    EXPECT_NEAR(merc->GetPointScaleFactor(At(*merc, -42.0, 60.0)), 1.0, 1e-15);
    EXPECT_GT(merc->GetPointScaleFactor(At(*merc, 50.0, 60.0)), 1.0);
}

TEST(ProjMercator, LatitudeOfOriginWithScaleFactorMovesTheFalseOrigin)
{
    const auto merc = MakeProjectionDeg(7, Ellipsoid("Bessel 1841", 6377397.155, 299.1528128), 10.0, 110.0,
                                        500000.0, 100000.0, 0.997);
    const CGridPoint origin = Forward(*merc, 10.0, 110.0);
    EXPECT_NEAR(origin.easting, 500000.0, 1e-9);
    EXPECT_NEAR(origin.northing, 100000.0, 1e-8);
    EXPECT_NEAR(merc->latitudeOfOrigin / kDeg, 10.0, 1e-15);
    const CGeographicPoint back = Inverse(*merc, 500000.0, 100000.0);
    EXPECT_NEAR(back.latitude / kDeg, 10.0, 1e-12);
}

std::shared_ptr<CEllipsoid> Everest1967()
{
    return Ellipsoid("Everest 1830 (1967 Definition)", 6377298.556, 300.8017);
}

TEST(ProjOblMercator, GuidanceNoteExamplesOfBothVariants)
{
    // EPSG Guidance Note 7-2, Hotine Oblique Mercator: Timbalai 1948 / R.S.O. Borneo. Variant A has its
    // false origin at the natural origin, variant B at the projection centre; both give the same point.
    const double alpha = 53.0 + 18.0 / 60.0 + 56.9537 / 3600.0;
    const double gamma = 53.0 + 7.0 / 60.0 + 48.3685 / 3600.0;
    const double lat = 5.0 + 23.0 / 60.0 + 14.1129 / 3600.0;
    const double lon = 115.0 + 48.0 / 60.0 + 19.8196 / 3600.0;
    struct Case
    {
        int type;
        double fe, fn;
    };
    for (const Case c : {Case{13, 0.0, 0.0}, Case{9, 590476.87, 442857.65}})
    {
        const auto omerc =
            MakeProjectionDeg(c.type, Everest1967(), 4.0, 115.0, c.fe, c.fn, 0.99984, alpha, gamma);
        const CGridPoint p = Forward(*omerc, lat, lon);
        EXPECT_NEAR(p.easting, 679245.73, 0.01) << c.type;
        EXPECT_NEAR(p.northing, 596562.78, 0.01) << c.type;
        const CGeographicPoint back = Inverse(*omerc, p.easting, p.northing);
        EXPECT_NEAR(back.latitude / kDeg, lat, 1e-12) << c.type;
        EXPECT_NEAR(back.longitude / kDeg, lon, 1e-12) << c.type;
    }
}

TEST(ProjOblMercator, CentreAtAPoleIsMovedOffIt)
{
    for (const double lat0 : {90.0, -90.0})
    {
        const auto omerc = MakeProjectionDeg(9, Everest1967(), lat0, 115.0, 0.0, 0.0, 1.0, 30.0, 30.0);
        EXPECT_EQ(omerc->latitudeOfOrigin, lat0 > 0 ? 1.5707763267948966 : -1.5707763267948966);
    }
}

TEST(ProjOblMercator, NamesAndPrint)
{
    const auto omerc = MakeProjectionDeg(9, Everest1967(), 4.0, 115.0, 0.0, 0.0, 0.99984, 53.5, -0.1 / kDeg);
    EXPECT_STREQ(omerc->GetName(), "Hotine Oblique Mercator (Variant B)");
    EXPECT_EQ(omerc->IsConformal(), 1);
    std::ostringstream out;
    omerc->Print(out);
    EXPECT_EQ(out.str(), "Projection:           Hotine Oblique Mercator (Variant B)\n"
                         "Ellipsoid:            Everest 1830 (1967 Definition)\n"
                         "Latitude of origin:    4:00:00.0000N\n"
                         "Longitude of origin:  115:00:00.0000E\n"
                         "False Easting:        0\n"
                         "False Northing:       0\n"
                         "Scale factor:         0.99984\n"
                         "Azimuth central line:  53:30:00.0000\n"
                         "Rectified skew angle: -5:43:46.4806\n");
    EXPECT_STREQ(MakeProjectionDeg(13, Everest1967(), 4.0, 115.0, 0.0, 0.0, 1.0, 30.0, 30.0)->GetName(),
                 "Hotine Oblique Mercator (Variant A)");

    const auto merc =
        MakeProjectionDeg(7, Ellipsoid("Bessel 1841", 6377397.155, 299.1528128), 0.0, 110.0, 0.0, 0.0, 0.997);
    EXPECT_STREQ(merc->GetName(), "Mercator");
    EXPECT_EQ(merc->IsConformal(), 1);
    std::ostringstream mercOut;
    merc->Print(mercOut);
    EXPECT_EQ(mercOut.str(), "Projection:           Mercator\n"
                             "Ellipsoid:            Bessel 1841\n"
                             "Latitude of origin:    0:00:00.0000N\n"
                             "Longitude of origin:  110:00:00.0000E\n"
                             "False Easting:        0\n"
                             "False Northing:       0\n"
                             "Scale factor:         0.997\n"
                             "Scale:                6.35826e+06\n");
}
} // namespace
