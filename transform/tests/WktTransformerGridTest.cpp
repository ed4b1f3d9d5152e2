// The WKT transformer's grid operation: an NTv2 transformation as its datum step, checked against PROJ's
// hgridshift inside the grid, and failure reported for points outside it.
#include "testsupport/Cct.h"
#include "transform/WktTransformer.h"
#include "transform/tests/TransformFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
using transform_fixtures::wgs84_geographic;

using transform_fixtures::ProjDataGrids;
const std::filesystem::path& grid_folder = ProjDataGrids::folder;

const std::string dhdn_towgs84 =
    R"(GEOGCS["DHDN",DATUM["Deutsches_Hauptdreiecksnetz",SPHEROID["Bessel 1841",6377397.155,299.1528128],)"
    R"(TOWGS84[598.1,73.7,418.2,0.202,0.045,-2.455,6.7]],PRIMEM["Greenwich",0],)"
    R"(UNIT["degree",0.0174532925199433]])";

const std::string beta2007_transform =
    R"w(TRANSFORM["DHDN to ETRS89 (BETA2007)",)w"
    R"(GEOGCS["DHDN",DATUM["Deutsches_Hauptdreiecksnetz",SPHEROID["Bessel 1841",6377397.155,299.1528128]]],)"
    R"(GEOGCS["ETRS89",DATUM["European_Terrestrial_Reference_System_1989",SPHEROID["GRS 1980",6378137,)"
    R"(298.257222101]]],PARAM_MT["NTv2",PARAMETER["latitude_and_longitude_difference_file","BETA2007.gsb"]]])";

class WktTransformerGrid : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(grid_folder / "BETA2007.gsb"))
            GTEST_SKIP() << "proj-data is not installed";
    }

    ProjDataGrids grids;
    const WktCrs dhdn{nullptr, dhdn_towgs84};
    const WktCrs wgs84{nullptr, wgs84_geographic};
};

TEST_F(WktTransformerGrid, TheGridReplacesTheHelmertAndAgreesWithHgridshift)
{
    WktTransformer transformer(nullptr, nullptr, &dhdn, &wgs84, 0);
    ASSERT_TRUE(transformer.IsInitialised());
    ASSERT_TRUE(transformer.SetDatumTransformationText(beta2007_transform, true));

    const std::vector<Vek::TestSupport::CctPoint> inside = {
        {10.0, 51.0, 0.0}, {6.5, 49.5, 0.0}, {13.5, 54.5, 0.0}};
    const auto expected = Vek::TestSupport::RunCct(
        "+proj=hgridshift +grids=" + (grid_folder / "BETA2007.gsb").string(), inside);
    ASSERT_EQ(expected.size(), inside.size());
    for (size_t i = 0; i < inside.size(); ++i)
    {
        double x = inside[i][0];
        double y = inside[i][1];
        double h = 100.0;
        transformer.TransformPoint(x, y, h);
        EXPECT_EQ(transformer.Status(), WktTransformer::kOk) << i;
        // 1e-9 degrees is a tenth of a millimetre.
        EXPECT_NEAR(x, expected[i][0], 1e-9) << i;
        EXPECT_NEAR(y, expected[i][1], 1e-9) << i;
        EXPECT_EQ(h, 100.0) << i;
    }
    EXPECT_EQ(transformer.GridStatus(), WktTransformer::kOk);
}

TEST_F(WktTransformerGrid, APointOutsideTheGridFailsAndKeepsItsValues)
{
    WktTransformer transformer(nullptr, nullptr, &dhdn, &wgs84, 0);
    ASSERT_TRUE(transformer.SetDatumTransformationText(beta2007_transform, true));
    // West of Germany, then the antimeridian and the south pole.
    const std::vector<std::array<double, 2>> outside = {
        {2.0, 48.0}, {180.0, -10.0}, {-179.5, 51.0}, {10.0, -90.0}};
    for (const auto& [longitude, latitude] : outside)
    {
        double x = longitude;
        double y = latitude;
        double h = 100.0;
        transformer.TransformPoint(x, y, h);
        EXPECT_EQ(transformer.Status(), WktTransformer::kTransformationFailed)
            << longitude << " " << latitude;
        EXPECT_EQ(transformer.GridStatus(), WktTransformer::kGridFailed);
        EXPECT_EQ(x, longitude);
        EXPECT_EQ(y, latitude);
        EXPECT_EQ(h, 100.0);
        transformer.TransformPoint(x, y);
        EXPECT_EQ(transformer.Status(), WktTransformer::kTransformationFailed);
    }
    EXPECT_EQ(
        transformer.GridStatusText(),
        "Grid transformations failed - could be out of range or grid file is not installed. Examine the WKT "
        "string to obtain the filenames of the grid.");

    // A point inside still converts; the grid status keeps the earlier failure.
    double x = 10.0;
    double y = 51.0;
    transformer.TransformPoint(x, y);
    EXPECT_EQ(transformer.Status(), WktTransformer::kOk);
    EXPECT_NE(x, 10.0);
    EXPECT_EQ(transformer.GridStatus(), WktTransformer::kGridFailed);
}

// Height mode 2 passes the grid over; with no datum step to stand in, a point has no shift to take and
// fails with its values kept, rather than going out unshifted as if converted.
TEST_F(WktTransformerGrid, HeightModeTwoWithoutAStandInFailsThePoint)
{
    WktTransformer transformer(nullptr, nullptr, &dhdn, &wgs84, 0);
    ASSERT_TRUE(transformer.SetDatumTransformationText(beta2007_transform, true));
    transformer.SetHeightMode(2);
    double x = 10.0;
    double y = 51.0;
    double h = 100.0;
    transformer.TransformPoint(x, y, h);
    EXPECT_EQ(transformer.Status(), WktTransformer::kTransformationFailed);
    EXPECT_EQ(x, 10.0);
    EXPECT_EQ(y, 51.0);
    EXPECT_EQ(h, 100.0);
    transformer.TransformPoint(x, y);
    EXPECT_EQ(transformer.Status(), WktTransformer::kTransformationFailed);
    EXPECT_EQ(x, 10.0);
}

TEST_F(WktTransformerGrid, AMissingGridFileFailsEveryPoint)
{
    WktTransformer transformer(nullptr, nullptr, &dhdn, &wgs84, 0);
    std::string missing = beta2007_transform;
    missing.replace(missing.find("BETA2007.gsb"), 12, "NOSUCHGRID.gsb");
    ASSERT_TRUE(transformer.SetDatumTransformationText(missing, true));
    double x = 10.0;
    double y = 51.0;
    transformer.TransformPoint(x, y);
    EXPECT_EQ(transformer.Status(), WktTransformer::kTransformationFailed);
    EXPECT_EQ(transformer.GridStatus(), WktTransformer::kGridFailed);
    EXPECT_EQ(x, 10.0);
}

TEST_F(WktTransformerGrid, ATextThatBuildsNothingKeepsTheStepItWasToReplace)
{
    WktTransformer transformer(nullptr, nullptr, &dhdn, &wgs84, 0);
    double before_x = 10.0;
    double before_y = 51.0;
    transformer.TransformPoint(before_x, before_y);
    ASSERT_EQ(transformer.Status(), WktTransformer::kOk);
    // A grid runs only in the direction it was made for; the other texts are no transformation at all.
    const std::string rejected[] = {"", "TOWGS84[1,2,3,0,0,0,0]", R"(TRANSFORM["x",PARAM_MT["NTv2"]])"};
    for (const std::string& text : rejected)
        EXPECT_FALSE(transformer.SetDatumTransformationText(text, true)) << text;
    EXPECT_FALSE(transformer.SetDatumTransformationText(beta2007_transform, false));
    double x = 10.0;
    double y = 51.0;
    transformer.TransformPoint(x, y);
    EXPECT_EQ(transformer.Status(), WktTransformer::kOk);
    EXPECT_EQ(x, before_x);
    EXPECT_EQ(y, before_y);

    // Through the managers there is no step to replace, and the transformer does not turn to steps it lacks.
    const std::string airy =
        R"(GEOGCS["Airy",DATUM["Airy_Datum",SPHEROID["Airy 1830",6377563.396,299.3249646],)"
        R"(TOWGS84[375,-111,431,0,0,0,0]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]])";
    const WktCrs other(nullptr, airy);
    WktTransformer managers(nullptr, nullptr, &dhdn, &other, 0);
    ASSERT_FALSE(managers.IsInitialised());
    EXPECT_FALSE(managers.SetDatumTransformationText(beta2007_transform, true));
    EXPECT_FALSE(managers.IsInitialised());
}
} // namespace
