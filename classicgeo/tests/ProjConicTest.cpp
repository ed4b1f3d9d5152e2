// Lambert conformal conic (one and two standard parallels, west orientated, Belgium, Michigan) and Albers
// equal-area: the worked examples, the cone apex, orientation, undefined cones and the printed texts.
// Agreement with PROJ over their areas of use is in ProjectionReferenceTest.
#include "ProjectionTestSupport.h"

#include "classicgeo/projections/ProjAlbers.h"
#include "classicgeo/projections/ProjLambert2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace
{
using namespace Vek::classicgeo::test;

constexpr double kUsFoot = 1200.0 / 3937.0;

double Dms(double d, double m, double s)
{
    return std::copysign(std::fabs(d) + m / 60.0 + s / 3600.0, d);
}

TEST(ProjLambert1, GuidanceNoteExamples)
{
    // EPSG Guidance Note 7-2: JAD69 / Jamaica National Grid (1SP), NAD27 / Texas South Central (2SP, US
    // survey feet), Belge 1972 / Belge Lambert 72 (2SP Belgium), NAD27 / Michigan Central (2SP Michigan,
    // US survey feet; parameter 5 is replaced by the ellipsoid scaling factor).
    struct Case
    {
        int type;
        double a, inverseFlattening, unit, lat0, lon0, fe, fn, k0, p6, p7, lat, lon, easting, northing;
    };
    const Case cases[] = {
        {5, 6378206.4, 294.9786982, 1.0, 18.0, -77.0, 250000.0, 150000.0, 1.0, 18.0, 0.0, Dms(17, 55, 55.80),
         Dms(-76, 56, 37.26), 255966.58, 142493.51},
        {6, 6378206.4, 294.9786982, kUsFoot, Dms(27, 50, 0), -99.0, 2000000.0, 0.0, 1.0, Dms(28, 23, 0),
         Dms(30, 17, 0), 28.5, -96.0, 2963503.91, 254759.80},
        {21, 6378388.0, 297.0, 1.0, 90.0, Dms(4, 21, 24.983), 150000.01, 5400088.44, 1.0, Dms(49, 50, 0),
         Dms(51, 10, 0), Dms(50, 40, 46.461), Dms(5, 48, 26.533), 251763.20, 153034.13},
        {22, 6378206.4, 294.9786982, kUsFoot, Dms(43, 19, 0), Dms(-84, 20, 0), 2000000.0, 0.0, 0.5,
         Dms(44, 11, 0), Dms(45, 42, 0), 43.75, Dms(-83, 10, 0), 2308335.75, 160210.48},
    };
    for (const auto& c : cases)
    {
        auto ellipsoid = std::make_shared<CEllipsoid>("example", c.a, c.inverseFlattening, 1.0, c.unit);
        const auto lambert =
            MakeProjectionDeg(c.type, ellipsoid, c.lat0, c.lon0, c.fe, c.fn, c.k0, c.p6, c.p7);
        ASSERT_NE(lambert, nullptr);
        const CGridPoint p = Forward(*lambert, c.lat, c.lon);
        EXPECT_NEAR(p.easting, c.easting, 0.005) << c.type;
        EXPECT_NEAR(p.northing, c.northing, 0.005) << c.type;
        // The latitude iteration stops on a step below 1.6e-11 rad, which leaves it within 1e-12 degree.
        const CGeographicPoint back = Inverse(*lambert, p.easting, p.northing);
        EXPECT_NEAR(back.latitude / kDeg, c.lat, 1e-12) << c.type;
        EXPECT_NEAR(back.longitude / kDeg, c.lon, 1e-12) << c.type;
    }
}

TEST(ProjLambert1, MichiganReplacesTheScaleFactor)
{
    const auto michigan = MakeProjectionDeg(22, Ellipsoid("Clarke 1866", 6378206.4, 294.9786982), 43.0, -84.0,
                                            0.0, 0.0, 0.9999, 44.0, 45.0);
    EXPECT_EQ(michigan->scaleFactor, 1.0000382);
}

TEST(ProjLambert1, ConeApexIsThePole)
{
    struct Case
    {
        double lat0, p6, p7, pole;
    };
    // The southern pole only when the latitude of origin is not north and the first parallel is south.
    const Case cases[] = {{40.0, 35.0, 45.0, 90.0}, {-40.0, -35.0, -45.0, -90.0}, {0.0, -30.0, -40.0, -90.0}};
    for (const auto& c : cases)
    {
        const auto lambert = MakeProjectionDeg(6, Ellipsoid("GRS 1980", 6378137.0, 298.257222101), c.lat0,
                                               10.0, 1000.0, 2000.0, 1.0, c.p6, c.p7);
        const double rho0 = dynamic_cast<ProjLambert1&>(*lambert).rho0;
        // rho0 carries the sign of the cone: the apex lies north of the false origin for a northern cone and
        // south of it for a southern one.
        EXPECT_EQ(rho0 > 0, c.pole > 0) << c.lat0;
        const double apexNorthing = 2000.0 + rho0;
        for (const double offset : {0.0, 0.7})
        {
            const CGeographicPoint pole = Inverse(*lambert, 1000.0 + offset, apexNorthing - offset);
            EXPECT_EQ(pole.latitude / kDeg, c.pole) << c.lat0 << " " << offset;
            EXPECT_NEAR(pole.longitude / kDeg, 10.0, 1e-12) << c.lat0 << " " << offset;
        }
        const CGeographicPoint nearPole = Inverse(*lambert, 1000.0, apexNorthing - (c.pole > 0 ? 1.5 : -1.5));
        EXPECT_NE(nearPole.latitude / kDeg, c.pole) << c.lat0;
        EXPECT_NEAR(nearPole.latitude / kDeg, c.pole, 1e-4) << c.lat0;
    }
}

TEST(ProjLambert1, WestOrientatedEastingsDecreaseEastwards)
{
    auto clarke = Ellipsoid("Clarke 1866", 6378206.4, 294.9786982);
    const auto normal = MakeProjectionDeg(5, clarke, 18.0, -77.0, 250000.0, 150000.0, 1.0, 18.0);
    const auto west = MakeProjectionDeg(20, clarke, 18.0, -77.0, 250000.0, 150000.0, 1.0, 18.0);
    EXPECT_STREQ(west->GetName(), "Lambert Conic Conformal (1SP West Orientated)");
    double previous = 1e300;
    for (const double lon : {-79.0, -77.0, -75.0})
    {
        const CGridPoint w = Forward(*west, 19.0, lon);
        const CGridPoint n = Forward(*normal, 19.0, lon);
        EXPECT_LT(w.easting, previous) << lon;
        previous = w.easting;
        EXPECT_NEAR(w.easting, 2.0 * 250000.0 - n.easting, 1e-8) << lon;
        EXPECT_DOUBLE_EQ(w.northing, n.northing) << lon;
        const CGeographicPoint back = Inverse(*west, w.easting, w.northing);
        EXPECT_NEAR(back.latitude / kDeg, 19.0, 1e-12) << lon;
        EXPECT_NEAR(back.longitude / kDeg, lon, 1e-12) << lon;
    }
    EXPECT_EQ(Forward(*west, 19.0, -77.0).easting, 250000.0);
}

TEST(ProjAlbers, InverseOfForwardReturnsThePoint)
{
    const auto albers = MakeProjectionDeg(19, Ellipsoid("Clarke 1866", 6378206.4, 294.9786982), 23.0, -96.0,
                                          0.0, 0.0, 1.0, 29.5, 45.5);
    ASSERT_NE(albers, nullptr);
    for (const double lat : {-30.0, 0.0, 23.0, 37.5, 60.0, 85.0})
        for (const double lon : {-170.0, -96.0, -70.0, 10.0})
        {
            const CGridPoint p = Forward(*albers, lat, lon);
            const CGeographicPoint back = Inverse(*albers, p.easting, p.northing);
            EXPECT_NEAR(back.latitude / kDeg, lat, 1e-10) << lat << " " << lon;
            EXPECT_NEAR(back.longitude / kDeg, lon, 1e-10) << lat << " " << lon;
        }
    // The scale factor does not enter.
    const auto scaled = MakeProjectionDeg(19, Ellipsoid("Clarke 1866", 6378206.4, 294.9786982), 23.0, -96.0,
                                          0.0, 0.0, 0.5, 29.5, 45.5);
    EXPECT_EQ(Forward(*scaled, 40.0, -80.0).easting, Forward(*albers, 40.0, -80.0).easting);
    // The grid origin is the latitude and longitude of origin.
    const CGeographicPoint origin = Inverse(*albers, 0.0, 0.0);
    EXPECT_NEAR(origin.latitude / kDeg, 23.0, 1e-12);
    EXPECT_NEAR(origin.longitude / kDeg, -96.0, 1e-12);
}

TEST(ProjAlbers, EqualStandardParallelsConvertNothing)
{
    auto clarke = Ellipsoid("Clarke 1866", 6378206.4, 294.9786982);
    EXPECT_EQ(MakeProjectionDeg(19, clarke, 23.0, -96.0, 0.0, 0.0, 1.0, 30.0, 30.0), nullptr);

    auto albers = std::make_shared<ProjAlbers>(clarke);
    albers->standardParallel1 = albers->standardParallel2 = 30.0 * kDeg;
    albers->Init();
    EXPECT_FALSE(albers->Converts());
    CGridPoint grid(12.0, 34.0, 56.0);
    CGeographicPoint geographic(0.5, 0.25, 7.0);
    albers->GeoToGrid(geographic, grid);
    EXPECT_EQ(grid.easting, 12.0);
    EXPECT_EQ(grid.northing, 34.0);
    EXPECT_EQ(grid.height, 56.0);
    EXPECT_NE(grid.projection, albers);
    albers->GridToGeo(CGridPoint(1000.0, 2000.0, 3.0), geographic);
    EXPECT_EQ(geographic.latitude, 0.5);
    EXPECT_EQ(geographic.longitude, 0.25);
    EXPECT_EQ(geographic.height, 7.0);
}

TEST(ProjLambert1, NamesAndPrint)
{
    struct Case
    {
        int type;
        const char* name;
        int conformal;
        const char* parallels;
    };
    const Case cases[] = {
        {5, "Lambert Conic Conformal (One Standard Parallel)", 1, "Standard parallel 1:  35:15:00.0000N\n"},
        {20, "Lambert Conic Conformal (1SP West Orientated)", 1, "Standard parallel 1:  35:15:00.0000N\n"},
        {6, "Lambert Conic Conformal (Two Standard Parallels)", 1,
         "Standard parallel 1:  35:15:00.0000N\nStandard parallel 2:   2:30:00.0000S\n"},
        {21, "Lambert Conic Conformal (2SP Belgium)", 1,
         "Standard parallel 1:  35:15:00.0000N\nStandard parallel 2:   2:30:00.0000S\n"},
        {22, "Lambert Conic Conformal (2SP Michigan)", 1,
         "Standard parallel 1:  35:15:00.0000N\nStandard parallel 2:   2:30:00.0000S\n"},
        {19, "Albers Equal Area", 0,
         "Standard parallel 1:  35:15:00.0000N\nStandard parallel 2:   2:30:00.0000S\n"},
    };
    for (const auto& c : cases)
    {
        const auto p = MakeProjectionDeg(c.type, Ellipsoid("GRS 1980", 6378137.0, 298.257222101), 30.0, -3.5,
                                         100.0, 0.0, 1.0, 35.25, -2.5);
        ASSERT_NE(p, nullptr) << c.type;
        EXPECT_STREQ(p->GetName(), c.name);
        EXPECT_EQ(p->IsConformal(), c.conformal) << c.type;
        std::ostringstream out;
        p->Print(out);
        const std::string scale = c.type == 22 ? "1.00004" : "1";
        const std::string easting = c.type == 20 ? "-100" : "100";
        EXPECT_EQ(out.str(), std::string("Projection:           ") + c.name +
                                 "\n"
                                 "Ellipsoid:            GRS 1980\n"
                                 "Latitude of origin:   30:00:00.0000N\n"
                                 "Longitude of origin:    3:30:00.0000W\n"
                                 "False Easting:        " +
                                 easting +
                                 "\n"
                                 "False Northing:       0\n"
                                 "Scale factor:         " +
                                 scale + "\n" + c.parallels);
    }
}
} // namespace
