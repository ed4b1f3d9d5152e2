// New Zealand Map Grid against PROJ (data/nzmg_reference.txt, made by data/make_azimuthal_reference.py).
#include "ProjectionTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace Vek::classicgeo::test;

std::shared_ptr<CProjection> Nzmg()
{
    auto international = std::make_shared<CEllipsoid>("International 1924", 6378388.0, 297.0, 1.0, 1.0);
    return MakeProjection(11, international, -41.0, 173.0, 2510000.0, 6023150.0, 1.0);
}

TEST(ProjNZMG, AgreesWithProj)
{
    const auto nzmg = Nzmg();
    EXPECT_STREQ(nzmg->GetName(), "New Zealand Map Grid");
    EXPECT_EQ(nzmg->IsConformal(), 1);
    // Numerical convergence over a one-sided 6 m step and scale over a 200 m chord.
    ExpectAgreesWithTable(*nzmg, "nzmg_reference.txt", {1e-5, 1e-7});
}

TEST(ProjNZMG, OriginAndRoundTripsOverNewZealand)
{
    const auto nzmg = Nzmg();
    const CGridPoint origin = Forward(*nzmg, -41.0, 173.0, 12.5);
    EXPECT_EQ(origin.easting, 2510000.0);
    EXPECT_EQ(origin.northing, 6023150.0);
    EXPECT_EQ(origin.height, 12.5);
    const CGeographicPoint back = Inverse(*nzmg, 2510000.0, 6023150.0);
    EXPECT_NEAR(back.latitude / kDeg, -41.0, 1e-12);
    EXPECT_NEAR(back.longitude / kDeg, 173.0, 1e-12);

    // The published inverse latitude series undoes the forward one to 1e-9 degree (0.1 mm); longitudes
    // come back to 1e-10 degree.
    for (double lat = -34.0; lat >= -47.5; lat -= 0.75)
        for (double lon = 166.0; lon <= 178.6; lon += 0.7)
        {
            const CGridPoint grid = Forward(*nzmg, lat, lon);
            const CGeographicPoint geographic = Inverse(*nzmg, grid.easting, grid.northing);
            EXPECT_NEAR(geographic.latitude / kDeg, lat, 1e-9) << lat << " " << lon;
            EXPECT_NEAR(geographic.longitude / kDeg, lon, 1e-10) << lat << " " << lon;
        }
}
} // namespace
