#include "driver/DriverMain.h"

#include "classicgeo/files/GeodeticEnvironment.h"
#include "classicgeo/geoid/GeoidLine.h"
#include "classicgeo/geoid/GeoidTin.h"
#include "classicgeo/geoid/LineProjects.h"
#include "core/system/InstallSlot.h"
#include "database/maintenance/DefinitionMaintenance.h"
#include "database/maintenance/ShiftGridFiles.h"
#include "geo2/geodb/reader/crs_catalogue.h"
#include "geo2/grids/tin/tin_model_loaders.h"
#include "geo2/items/models/grid_settings.h"
#include "testsupport/TempFolder.h"
#include "transform/CatalogueAccess.h"

#include "cad/tests/VgfBlocks.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{
// Without the geodesy, the datum-shift file check can only say "not verified" (0x200), whatever the shift;
// once the process has installed it, an unknown shift id is named as such (0x20).
TEST(DriverStartUp, InstallsTheGeodesyBehindTheDatumShiftFileCheck)
{
    const Vek::ScopedInstall noGridFiles(Vek::database::SetShiftGridFiles, nullptr);
    const Vek::ScopedInstall noEnvironment(Vek::classicgeo::SetGeodeticEnvironment, nullptr);
    EXPECT_EQ(CheckDatumShiftFiles(9999, nullptr, 0), 0x200);
    Vek::driver::InstallGeodesy();
    EXPECT_EQ(CheckDatumShiftFiles(9999, nullptr, 0), 0x20);
    EXPECT_EQ(CheckDatumShiftFiles(61, nullptr, 0), 0) << "a parametric shift needs no file";
}

// Before the start-up nothing reads vgf model files, so a TIN model in one loads nothing; after it the
// model's mesh is delivered.
TEST(DriverStartUp, InstallsTheReaderOfVgfTinModels)
{
    using namespace vgf_blocks;
    const Vek::TestSupport::TempFolder folder;
    const std::string mesh = hier("tmsh", block("vtcs", doubles({0, 0, 1, 1, 0, 2, 0, 1, 3})) +
                                              block("trgs", std::string("\0\0\0\0\1\0\0\0\2\0\0\0", 12)));
    const std::string path =
        folder.Write("model.vgf", model(hier("grup", block("layr", "GEOIDPOINTS") + mesh)));
    const auto load = [&path]
    {
        Vek::geo2::vgf::vgf_loader loader;
        loader.set_file(path);
        Vek::geo2::tin_mesh network;
        std::vector<Vek::geo2::tin_area> areas;
        return loader.load(network, areas) ? network.triangles.size() : std::size_t{0};
    };
    Vek::geo2::set_tin_model_reader("vgf", {});
    EXPECT_EQ(load(), 0u);
    Vek::driver::InstallGeodesy();
    EXPECT_EQ(load(), 1u);
    Vek::geo2::set_tin_model_reader("vgf", {});
}

// Before the start-up a survey-line model cannot make its working project; after it the lines of a
// corridor go into one of our engine's projects, whose DTM answers the lines' heights.
TEST(DriverStartUp, InstallsTheProjectsOfSurveyLineModels)
{
    const Vek::ScopedInstall noProjects(Vek::classicgeo::SetGeoidLineProjects, nullptr);
    CGeoidLine line("corridor.geoid");
    EXPECT_FALSE(line.CreateProject());
    EXPECT_FALSE(line.SetupLines(3));
    Vek::driver::InstallGeodesy();
    ASSERT_TRUE(line.CreateProject());
    ASSERT_TRUE(line.SetupLines(3));
    const auto height = [](double x, double y) { return 3.0 + 0.02 * x - 0.01 * y; };
    // Each line's points as a set of the triangulated layer and as the points of the line.
    for (int i = 0; i < 3; ++i)
    {
        sGeoidPointPair pair;
        int record = -1;
        for (const double x : {0.0, 50.0, 100.0})
        {
            pair.Previous = pair.Current;
            pair.Current = {x, 20.0 * i, height(x, 20.0 * i), x, 0.0};
            if (x == 50.0)
                record = line.CreateLineRecord("KP", pair);
            else if (x == 100.0)
            {
                EXPECT_TRUE(line.AppendRecordPoint(record, pair, 0));
            }
            line.AddPointToLine(i, pair, 0);
        }
    }
    EXPECT_EQ(line.WriteLinesToProject(), 3);
    EXPECT_EQ(line.WriteBoundary(10.0, 1.0), 1);
    ASSERT_TRUE(line.BuildDtm(1, 160, 1010, false));
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, std::pair{50.0, 20.0}, std::pair{100.0, 40.0}})
        EXPECT_NEAR(line.GetValue(x, y, 0.0), height(x, y), 1e-9) << x << " " << y;
}

// A vgf TIN model in a data folder answers the classic geoid model's heights from its triangles' planes
// once the process has started.
TEST(DriverStartUp, ClassicTinGeoidDataReadsVgfModels)
{
    using namespace vgf_blocks;
    const Vek::TestSupport::TempFolder folder;
    const Vek::geo2::grid_settings saved = Vek::geo2::current_grid_settings();
    Vek::geo2::current_grid_settings().data_roots = {folder.path()};
    const auto plane = [](double x, double y) { return 12.0 - 0.3 * x + 0.05 * y; };
    const std::string mesh =
        hier("tmsh", block("vtcs", doubles({0, 0, plane(0, 0), 100, 0, plane(100, 0), 0, 100, plane(0, 100),
                                            100, 100, plane(100, 100)})) +
                         block("trgs", std::string("\0\0\0\0\1\0\0\0\2\0\0\0\1\0\0\0\3\0\0\0\2\0\0\0", 24)));
    const std::string path =
        folder.Write("corridor.vgf", model(hier("grup", block("layr", "GEOIDPOINTS") + mesh)));
    Vek::driver::InstallGeodesy();
    CGeoidTIN tin(path.c_str());
    ASSERT_TRUE(tin.OpenShared(nullptr, 0));
    EXPECT_EQ(tin.TriangleCount, 2);
    for (const auto& [x, y] : {std::pair{10.0, 20.0}, std::pair{75.0, 90.0}, std::pair{50.0, 50.0}})
        EXPECT_NEAR(tin.GetValue(x, y, 0.0), plane(x, y), 1e-9) << x << " " << y;
    EXPECT_EQ(tin.GetValue(150.0, 20.0, 0.0), -999.0);
    Vek::geo2::set_tin_model_reader("vgf", {});
    Vek::geo2::current_grid_settings() = saved;
}

// The project texts of the geodetic database and the transform manager's codes go through the one
// coordinate-system catalogue of the process once it has started.
TEST(DriverStartUp, InstallsTheCoordinateSystemCatalogue)
{
    const Vek::ScopedInstall noManagerCatalogue(InstallTransformCatalogue, TransformCatalogueProvider{});
    const Vek::ScopedInstall noDatabaseCatalogue(Vek::geo2::db::install_crs_catalogue, nullptr);
    EXPECT_EQ(Vek::geo2::db::installed_crs_catalogue(), nullptr);
    EXPECT_THROW(InstalledTransformCatalogue(), std::runtime_error);
    Vek::driver::InstallGeodesy();
    EXPECT_EQ(Vek::geo2::db::installed_crs_catalogue(), &CatalogueAccess::Process());
    EXPECT_EQ(&InstalledTransformCatalogue(), &CatalogueAccess::Process());
}
} // namespace
