// Cassini-Soldner and American Polyconic: the worked example, equator and origin cases, the scale factor
// and the far hemisphere. Agreement with PROJ over their areas of use is in ProjectionReferenceTest.
#include "ProjectionTestSupport.h"

#include "classicgeo/projections/ProjCassini.h"
#include "classicgeo/projections/ProjPolyconic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace
{
using namespace Vek::classicgeo::test;

std::shared_ptr<CEllipsoid> Clarke1866()
{
    return Ellipsoid("Clarke 1866", 6378206.4, 294.978698213898);
}

TEST(ProjCassini, GuidanceNoteExample)
{
    // EPSG Guidance Note 7-2, Cassini-Soldner: Trinidad 1903 / Trinidad Grid, Clarke 1858 in links.
    const auto cassini = MakeProjectionDeg(8, Ellipsoid("Clarke 1858", 31706587.88, 294.2606764),
                                           10.441666666666667, -61.333333333333333, 430000.0, 325000.0, 1.0);
    const CGridPoint p = Forward(*cassini, 10.0, -62.0);
    EXPECT_NEAR(p.easting, 66644.94, 0.005);
    EXPECT_NEAR(p.northing, 82536.22, 0.005);
    const CGeographicPoint back = Inverse(*cassini, p.easting, p.northing);
    EXPECT_NEAR(back.latitude / kDeg, 10.0, 1e-9);
    EXPECT_NEAR(back.longitude / kDeg, -62.0, 1e-9);
}

TEST(ProjCassini, ScaleFactorScalesTheGridAboutTheFalseOrigin)
{
    for (int type : {8, 17})
    {
        const auto unit = MakeProjectionDeg(type, Clarke1866(), 20.0, -100.0, 1000.0, 2000.0, 1.0);
        const auto scaled = MakeProjectionDeg(type, Clarke1866(), 20.0, -100.0, 1000.0, 2000.0, 0.9995);
        const CGridPoint a = Forward(*unit, 23.0, -101.0);
        const CGridPoint b = Forward(*scaled, 23.0, -101.0);
        EXPECT_NEAR(b.easting - 1000.0, (a.easting - 1000.0) * 0.9995, 1e-8) << type;
        EXPECT_NEAR(b.northing - 2000.0, (a.northing - 2000.0) * 0.9995, 1e-8) << type;
        const CGeographicPoint back = Inverse(*scaled, b.easting, b.northing);
        EXPECT_NEAR(back.latitude / kDeg, 23.0, 1e-9) << type;
        EXPECT_NEAR(back.longitude / kDeg, -101.0, 1e-9) << type;
    }
}

TEST(ProjCassini, SouthernOriginFoldsFarPointsBeyondTheSouthPole)
{
    const auto cassini = MakeProjectionDeg(8, Clarke1866(), -10.0, 30.0, 0.0, 0.0, 1.0);
    EXPECT_EQ(dynamic_cast<ProjCassini&>(*cassini).variant, 2);
    EXPECT_EQ(
        dynamic_cast<ProjCassini&>(*MakeProjectionDeg(8, Clarke1866(), 0.0, 30.0, 0.0, 0.0, 1.0)).variant, 1);
    const double southPole = Forward(*cassini, -90.0, 30.0).northing;
    EXPECT_LT(Forward(*cassini, -20.0, 150.0).northing, southPole);
    // A point 60 degrees east stays in its own hemisphere.
    EXPECT_GT(Forward(*cassini, -20.0, 90.0).northing, southPole);
}

TEST(ProjPolyconic, InverseOfForwardConverges)
{
    const auto poly = MakeProjectionDeg(17, Clarke1866(), 30.0, -96.0, 500000.0, 0.0, 1.0);
    for (const double lat : {-60.0, -5.0, 1e-6, 12.0, 30.0, 47.5, 75.0})
        for (const double lon : {-150.0, -110.0, -96.0, -95.999, -70.0})
        {
            const CGridPoint p = Forward(*poly, lat, lon);
            const CGeographicPoint back = Inverse(*poly, p.easting, p.northing);
            EXPECT_NEAR(back.latitude / kDeg, lat, 1e-12) << lat << " " << lon;
            EXPECT_NEAR(back.longitude / kDeg, lon, 1e-12) << lat << " " << lon;
        }
}

TEST(ProjPolyconic, EquatorAndGridOrigin)
{
    const double k0 = 0.9996, fe = 100000.0, fn = 200000.0;
    const auto poly = MakeProjectionDeg(17, Clarke1866(), 25.0, -96.0, fe, fn, k0);
    const double m0 = dynamic_cast<ProjPolyconic&>(*poly).M0;
    // The meridian arc to 25 degrees; PROJ's poly gives 2765896.270755.
    EXPECT_NEAR(m0, 2765896.2708, 1e-4);
    const CGridPoint equator = Forward(*poly, 0.0, -90.0);
    EXPECT_DOUBLE_EQ(equator.northing, fn - m0 * k0);
    EXPECT_NEAR(equator.easting, 6378206.4 * 6.0 * kDeg * k0 + fe, 1e-8);

    // A grid position within 0.1 mm of the equator's line is taken as on the equator.
    const CGeographicPoint onEquator = Inverse(*poly, fe + 3000.0, fn - m0 * k0 + 0.00009);
    EXPECT_EQ(onEquator.latitude, 0.0);
    EXPECT_NEAR(onEquator.longitude / kDeg, -96.0 + 3000.0 / k0 / 6378206.4 / kDeg, 1e-12);
}

TEST(ProjCassini, NamesAndPrint)
{
    struct Case
    {
        int type;
        const char* name;
    };
    for (const Case c : {Case{8, "Cassini-Soldner"}, Case{17, "American Polyconic"}})
    {
        const auto p = MakeProjectionDeg(c.type, Clarke1866(), -10.5, 20.25, 1000.0, 2000.0, 1.0);
        ASSERT_NE(p, nullptr);
        EXPECT_STREQ(p->GetName(), c.name);
        EXPECT_EQ(p->IsConformal(), 0);
        std::ostringstream out;
        p->Print(out);
        EXPECT_EQ(out.str(), std::string("Projection:           ") + c.name +
                                 "\n"
                                 "Ellipsoid:            Clarke 1866\n"
                                 "Latitude of origin:   10:30:00.0000S\n"
                                 "Longitude of origin:   20:15:00.0000E\n"
                                 "False Easting:        1000\n"
                                 "False Northing:       2000\n"
                                 "Scale factor:         1\n");
    }
}
} // namespace
