// Lambert azimuthal equal-area against PROJ (data/laea*_reference.txt, made by
// data/make_azimuthal_reference.py) and the EPSG Guidance Note 7-2 example.
#include "ProjectionTestSupport.h"

#include "classicgeo/projections/ProjLambert.h"

#include <gtest/gtest.h>

namespace
{
using namespace Vek::classicgeo::test;

TEST(ProjLambert, AgreesWithProj)
{
    struct Case
    {
        const char* table;
        std::shared_ptr<CProjection> projection;
    };
    const Case cases[] = {
        {"laea_reference.txt", MakeProjection(18, Grs80(), 52.0, 10.0, 4321000.0, 3210000.0, 1.0)},
        {"laea_north_reference.txt", MakeProjection(18, Wgs84(), 90.0, -40.0, 0.0, 0.0, 1.0)},
        {"laea_south_reference.txt", MakeProjection(18, Wgs84(), -90.0, 0.0, 0.0, 0.0, 1.0)},
    };
    // Convergence and scale are the numerical ones: a 6 m step north (one-sided, so curved meridians
    // cost a few 1e-6 degree) and a 200 m chord.
    for (const auto& c : cases)
        ExpectAgreesWithTable(*c.projection, c.table, {1e-5, 1e-7});
}

TEST(ProjLambert, GuidanceNoteExample)
{
    // ETRS89 / LAEA Europe.
    const auto laea = MakeProjection(18, Grs80(), 52.0, 10.0, 4321000.0, 3210000.0, 1.0);
    const CGridPoint p = Forward(*laea, 50.0, 5.0);
    EXPECT_NEAR(p.easting, 3962799.45, 5e-3);
    EXPECT_NEAR(p.northing, 2999718.85, 5e-3);
    const CGeographicPoint back = Inverse(*laea, 3962799.45, 2999718.85);
    EXPECT_NEAR(back.latitude / kDeg, 50.0, 1e-7);
    EXPECT_NEAR(back.longitude / kDeg, 5.0, 1e-7);
    // The origin maps to the false origin and back.
    const CGeographicPoint origin = Inverse(*laea, 4321000.0, 3210000.0);
    EXPECT_DOUBLE_EQ(origin.latitude / kDeg, 52.0);
    EXPECT_DOUBLE_EQ(origin.longitude / kDeg, 10.0);
}

TEST(ProjLambert, PolesOfTheObliqueAspect)
{
    // PROJ's laea for LAEA Europe at the two poles.
    const auto laea = MakeProjection(18, Grs80(), 52.0, 10.0, 4321000.0, 3210000.0, 1.0);
    const CGridPoint north = Forward(*laea, 90.0, 10.0);
    EXPECT_NEAR(north.easting, 4321000.0, 1e-3);
    EXPECT_NEAR(north.northing, 7369716.255466, 1e-3);
    // The authalic latitude goes back through q, which is flat at the poles: the pole itself returns
    // within 1e-6 degree, a point 1 km from it within 1e-9 degree.
    EXPECT_NEAR(Inverse(*laea, north.easting, north.northing).latitude / kDeg, 90.0, 1e-6);
    const CGridPoint near = Forward(*laea, 89.99, 10.0);
    EXPECT_NEAR(Inverse(*laea, near.easting, near.northing).latitude / kDeg, 89.99, 1e-9);
}

TEST(ProjLambert, VariantFollowsTheLatitudeOfOrigin)
{
    struct Case
    {
        double lat0Deg;
        int variant;
    };
    for (const Case c : {Case{89.998, 0}, Case{89.999, 1}, Case{-89.999, 2}, Case{0.0, 0}})
    {
        const auto p = MakeProjection(18, Wgs84(), c.lat0Deg, 0.0, 0.0, 0.0, 1.0);
        EXPECT_EQ(dynamic_cast<ProjLambert&>(*p).variant, c.variant) << c.lat0Deg;
        EXPECT_STREQ(p->GetName(), "Lambert Azimuthal Equal Area");
        EXPECT_EQ(p->IsConformal(), 0);
    }
}
} // namespace
