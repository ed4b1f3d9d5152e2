// Equirectangular projection against PROJ (data/eqc_reference.txt, made by
// data/make_azimuthal_reference.py), its variants and its parameters.
#include "ProjectionTestSupport.h"

#include "classicgeo/projections/ProjRectangular.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace
{
using namespace Vek::classicgeo::test;

std::shared_ptr<CEllipsoid> Sphere()
{
    return std::make_shared<CEllipsoid>("Sphere", 6371000.0, 0.0, 1.0, 1.0);
}

TEST(ProjRectangular, AgreesWithProj)
{
    const auto eqc =
        MakeProjection(16, Sphere(), 10.0, -60.0, 100000.0, 200000.0, 1.0, 30.0 * kDeg, 6371000.0);
    ExpectAgreesWithTable(*eqc, "eqc_reference.txt", {1e-12, 1e-7});
}

TEST(ProjRectangular, ReferenceLatitudeChoosesTheVariant)
{
    struct Case
    {
        double p6Deg;
        uint32_t variant;
        double cosine;
        const char* name;
    };
    const Case cases[] = {
        {0.0, 0, 1.0,
         "Plate Carr\xE9"
         "e (Spherical Earth)"},
        {30.0, 1, std::cos(30.0 * kDeg), "Equirectangular (Spherical Earth)"},
        {-45.0, 1, std::cos(45.0 * kDeg), "Equirectangular (Spherical Earth)"},
        {90.0, 0, 1.0,
         "Plate Carr\xE9"
         "e (Spherical Earth)"},
        {-120.0, 0, 1.0,
         "Plate Carr\xE9"
         "e (Spherical Earth)"},
    };
    for (const auto& c : cases)
    {
        const auto p = MakeProjection(15, Sphere(), 0.0, 0.0, 0.0, 0.0, 1.0, c.p6Deg * kDeg, 0.0);
        const auto& rectangular = dynamic_cast<ProjRectangular&>(*p);
        EXPECT_EQ(rectangular.variant, c.variant) << c.p6Deg;
        EXPECT_STREQ(p->GetName(), c.name) << c.p6Deg;
        EXPECT_EQ(p->IsConformal(), 0);
        // Eastings shrink by the cosine of the reference latitude; northings do not.
        const CGridPoint grid = Forward(*p, 40.0, 10.0);
        EXPECT_NEAR(grid.easting, 6371000.0 * c.cosine * 10.0 * kDeg, 1e-6) << c.p6Deg;
        EXPECT_NEAR(grid.northing, 6371000.0 * 40.0 * kDeg, 1e-6) << c.p6Deg;
    }
}

TEST(ProjRectangular, OnlyAPositiveRadiusReplacesTheDefault)
{
    for (const double radius : {0.0, -5.0, 6378137.0})
    {
        const auto p = MakeProjection(15, Sphere(), 0.0, 0.0, 0.0, 0.0, 2.0, 0.0, radius);
        const double expected = radius > 0.0 ? radius : 6371000.0;
        EXPECT_EQ(dynamic_cast<ProjRectangular&>(*p).sphereRadius, expected);
        EXPECT_NEAR(Forward(*p, 1.0, 0.0).northing, 2.0 * expected * kDeg, 1e-6) << radius;
    }
}

TEST(ProjRectangular, PrintAddsReferenceLatitudeAndRadius)
{
    std::ostringstream out;
    MakeProjection(16, Sphere(), 0.0, -60.0, 0.0, 0.0, 1.0, 30.0 * kDeg, 6378137.0)->Print(out);
    EXPECT_EQ(out.str(), "Projection:           Equirectangular (Spherical Earth)\n"
                         "Ellipsoid:            Sphere\n"
                         "Latitude of origin:    0:00:00.0000N\n"
                         "Longitude of origin:   60:00:00.0000W\n"
                         "False Easting:        0\n"
                         "False Northing:       0\n"
                         "Scale factor:         1\n"
                         "Reference latitude:   30:00:00.0000N\n"
                         "Radius earth sphere:  6.37814e+06\n");
}
} // namespace
