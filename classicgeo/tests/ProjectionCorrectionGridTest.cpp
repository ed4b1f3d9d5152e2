// The correction grid that the projection factory attaches to a projection's grid coordinates.
#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/core/Points.h"
#include "classicgeo/grids/EastNorthGrid.h"
#include "classicgeo/projections/Projection.h"
#include "classicgeo/projections/ProjectionFactory.h"
#include "classicgeo/tests/Angles.h"

#include "classicgeo/tests/ShiftGridFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numbers>

namespace
{
// Transverse Mercator placing (50°N, 4°E) at the middle of the small row-wise test grid.
const double kGridProjectionParams[7] = {50.0 * kDeg, 4.0 * kDeg, 1300.0, 2200.0, 1.0, 0.0, 0.0};
const double kNoLocalGrid[12] = {};
// The built-in grid correction definition of method 15 with the file name "BD72LB72".
constexpr int kCorrectionId = 157;

class ProjectionCorrectionGrid : public ShiftGridFixture
{
protected:
    void SetUp() override
    {
        ShiftGridFixture::SetUp();
        const std::filesystem::path shift = std::filesystem::path(DataFolder(25)) / "Shift";
        std::filesystem::copy_file(shift / "rowE.bin", shift / "BD72LB72E.bin");
        std::filesystem::copy_file(shift / "rowN.bin", shift / "BD72LB72N.bin");
    }

    std::shared_ptr<CEllipsoid> ellipsoid =
        std::make_shared<CEllipsoid>("International 1924", 6378388.0, 297.0, 1.0, 1.0);
};

CGeographicPoint GeographicAt(const std::shared_ptr<CEllipsoid>& ellipsoid, double latitude, double longitude)
{
    CGeographicPoint p(ellipsoid);
    p.latitude = latitude * kDeg;
    p.longitude = longitude * kDeg;
    return p;
}

TEST_F(ProjectionCorrectionGrid, AppliedAfterProjectingAndTakenOffBeforeUnprojecting)
{
    const auto corrected =
        NewProjection(3, 0, kCorrectionId, 15, kGridProjectionParams, kNoLocalGrid, ellipsoid);
    const auto plain = NewProjectionWithoutShift(3, 0, kGridProjectionParams, kNoLocalGrid, ellipsoid);
    ASSERT_NE(corrected->GetCorrectionGrid(), nullptr);
    EXPECT_EQ(corrected->GetCorrectionGrid()->GetStatus(), 15);
    EXPECT_EQ(plain->GetCorrectionGrid(), nullptr);
    CEastNorthGrid reference;
    reference.Open("BD72LB72", -999.0, 15);

    const CGeographicPoint p = GeographicAt(ellipsoid, 50.0005, 4.001);
    CGridPoint projected, shifted;
    plain->GeoToGrid(p, projected);
    corrected->GeoToGrid(p, shifted);
    double easting = projected.easting, northing = projected.northing;
    ASSERT_TRUE(reference.Shift(easting, northing));
    EXPECT_DOUBLE_EQ(shifted.easting, easting);
    EXPECT_DOUBLE_EQ(shifted.northing, northing);

    CGeographicPoint back(ellipsoid);
    corrected->GridToGeo(shifted, back);
    EXPECT_NEAR(back.latitude, p.latitude, 2e-10) << "the grid's inverse stops within 1 mm";
    EXPECT_NEAR(back.longitude, p.longitude, 2e-10);

    // Beyond the grid the coordinates stay as projected.
    const CGeographicPoint far = GeographicAt(ellipsoid, 51.0, 4.0);
    plain->GeoToGrid(far, projected);
    corrected->GeoToGrid(far, shifted);
    EXPECT_EQ(shifted.easting, projected.easting);
    EXPECT_EQ(shifted.northing, projected.northing);
}

TEST_F(ProjectionCorrectionGrid, AttachedOnlyForAMethodAndExistingFilesAndNeverToRd)
{
    struct Case
    {
        const char* what;
        int type;
        int shiftId;
        int method;
    };
    for (const Case& c :
         {Case{"method 0", 3, kCorrectionId, 0}, Case{"no files", 3, 158, 15},
          Case{"unknown definition", 3, 9999, 15}, Case{"the RD projection", 14, kCorrectionId, 15}})
    {
        const auto projection =
            NewProjection(c.type, 0, c.shiftId, c.method, kGridProjectionParams, kNoLocalGrid, ellipsoid);
        ASSERT_NE(projection, nullptr) << c.what;
        EXPECT_EQ(projection->GetCorrectionGrid(), nullptr) << c.what;
    }
}
} // namespace
