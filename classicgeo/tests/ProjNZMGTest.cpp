// New Zealand Map Grid against PROJ (data/nzmg_reference.txt, made by data/make_azimuthal_reference.py, and
// PROJ's cct run live over the whole country and its seas).
#include "ProjectionTestSupport.h"

#include "testsupport/Cct.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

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

TEST(ProjNZMG, InverseAgreesWithProjOverTheCountryAndItsSeas)
{
    // The published inverse (its series, two Newton rounds and its latitude series) does not quite undo the
    // forward: PROJ and this projection both come back within 0.07 mm over the grid's area of use and
    // 0.33 mm at the corners beyond, so the two inverses are compared with each other, every 0.1 degree
    // from 33.5 to 48 degrees south and 165.5 east to 179.5 west, across the antimeridian.
    const auto nzmg = Nzmg();
    const std::string definition = "+proj=nzmg +lat_0=-41 +lon_0=173 +x_0=2510000 +y_0=6023150 +ellps=intl";
    std::vector<Vek::TestSupport::CctPoint> points;
    for (int i = 0; i <= 145; ++i)
        for (int j = 0; j <= 150; ++j)
            points.push_back({std::remainder(165.5 + 0.1 * j, 360.0), -33.5 - 0.1 * i, 0.0});
    const auto grids = Vek::TestSupport::RunCct(definition, points, {.decimals = 9});
    const auto backs = Vek::TestSupport::RunCct(definition, grids, {.inverse = true, .decimals = 13});
    ASSERT_EQ(backs.size(), points.size());
    constexpr double kHundredthMillimetreDeg = 1e-5 / 6371000.0 / kDeg;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const CGeographicPoint back = Inverse(*nzmg, grids[i][0], grids[i][1]);
        EXPECT_LT(GeographicSeparation(back.latitude / kDeg, back.longitude / kDeg, backs[i][1], backs[i][0]),
                  kHundredthMillimetreDeg)
            << points[i][1] << " " << points[i][0] << " comes back as " << back.latitude / kDeg << " "
            << back.longitude / kDeg << " where PROJ gives " << backs[i][1] << " " << backs[i][0];
    }
}
} // namespace
