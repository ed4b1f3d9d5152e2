// The classic geodesy reaching geo2 through the installed link: its guards start the library over the
// default data folders, the shift definition list takes a catalogued NTv2 model, and the geoid catalogue
// lists and imports a catalogued GTX geoid, all from definition files and Debian's proj-data grids.
#include "transform/classic/ClassicGeodesyLink.h"

#include "classicgeo/files/GeodeticEnvironment.h"
#include "classicgeo/geoid/GeoidInfo.h"
#include "classicgeo/geoid/GeoidList.h"
#include "classicgeo/geoid/GeoidModelCatalogue.h"
#include "classicgeo/shifts/ShiftList.h"
#include "classicgeo/shifts/ShiftModelCatalogue.h"
#include "database/geodesy/Geo2Guards.h"
#include "geo2/coordmgr/initialisation/library_initialisation.h"
#include "geo2/items/models/grid_settings.h"
#include "geo2/items/settings/geodetic_settings.h"
#include "transform/tests/Geo2ModelFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace
{
using transform_fixtures::Geo2ModelFolder;

// The classic geodesy's environment over the model folder.
class ClassicGeodesyLink : public ::testing::Test, public Vek::classicgeo::GeodeticEnvironment
{
protected:
    void SetUp() override
    {
        if (!Geo2ModelFolder::has_grids())
            GTEST_SKIP() << "BETA2007.gsb and egm96_15.gtx need Debian's proj-data";
        previous = Vek::classicgeo::SetGeodeticEnvironment(this);
        Vek::transform::InstallClassicGeodesyLink();
        // Another test of the process may have left the library running over other folders.
        Geo2StopIfStarted();
        Vek::geo2::geo2_shutdown();
    }

    void TearDown() override
    {
        Geo2StopIfStarted();
        Vek::geo2::geo2_shutdown();
        Vek::database::SetGeo2Library(nullptr);
        Vek::classicgeo::SetShiftModelCatalogue(nullptr);
        Vek::classicgeo::SetGeoidModelCatalogue(nullptr);
        Vek::classicgeo::SetGeodeticEnvironment(previous);
        // The library's start set the folders of this test's tree; the other tests start from none.
        Vek::geo2::settings::set_paths({});
        Vek::geo2::settings::set_directories({});
        Vek::geo2::load_grid_model_settings();
    }

    std::string DataFolder(int kind) const override
    {
        return kind == 25 ? models.geo().string() : std::string();
    }
    std::optional<std::string> ReadUserSetting(const char*) const override { return std::nullopt; }
    std::vector<std::string> ProjectGeoidFolders(const Vek::project::ProjectFolders&) const override
    {
        return {};
    }

    Geo2ModelFolder models;
    Vek::classicgeo::GeodeticEnvironment* previous = nullptr;
};

TEST_F(ClassicGeodesyLink, TheShiftListStartsTheLibraryAndTakesTheCataloguedNtv2Model)
{
    CShiftList list;
    EXPECT_TRUE(list.Load()) << "the catalogue holds the BETA2007 model";
    EXPECT_TRUE(Vek::geo2::geo2_is_initialised()) << "loading started the library";
    EXPECT_TRUE(Vek::database::Geo2StartedHere());
    EXPECT_TRUE(HasGeo2ShiftModels());

    const CShiftInfo* shift = list.Find(5001);
    ASSERT_NE(shift, nullptr);
    EXPECT_EQ(shift->id, 5001);
    EXPECT_EQ(shift->method, 12) << "NTv2";
    EXPECT_EQ(shift->shiftKind, 2) << "a shift with a grid file";
    EXPECT_EQ(std::string(shift->fileName.GetString()), (models.geo() / "Shift/BETA2007.gsb").string());
    EXPECT_EQ(std::string(shift->name.GetString()), "DHDN to ETRS89 (BETA2007)");
    EXPECT_EQ(shift->referenceEllipsoidId, 24) << "GRS 1980";
    EXPECT_EQ(shift->parameter, 0.25);
    EXPECT_EQ(list.Find(5002), nullptr) << "not catalogued";

    Geo2StopIfStarted();
    EXPECT_FALSE(Vek::geo2::geo2_is_initialised()) << "the guards stop what they started";
}

TEST_F(ClassicGeodesyLink, TheGeoidListShowsTheCataloguedModelBetweenTheBuiltInOnes)
{
    std::vector<int> ids;
    CGeoidList all(0, 0, -1, 0);
    for (int id = all.GetFirstId(); all.IsValidId(id); id = all.GetNextId())
        ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 105, 900}));
    EXPECT_TRUE(CGeoidList::CatalogueExists());

    const CGeoidInfo egm96(105);
    EXPECT_EQ(std::string(egm96.GeoidName.GetString()), "EGM96 height");
    EXPECT_EQ(std::string(egm96.GeoidFile.GetString()), (models.geo() / "Geoid/egm96_15.gtx").string());
    EXPECT_EQ(egm96.FileOption, 28) << "GTX";
    EXPECT_EQ(egm96.FileDatum, -2) << "on WGS 84";
}

TEST_F(ClassicGeodesyLink, ARefreshReadsTheCataloguesAgain)
{
    CShiftList first;
    ASSERT_TRUE(first.Load());
    ASSERT_EQ(first.Find(5003), nullptr);
    std::string later = transform_fixtures::beta2007_model;
    later.replace(later.find("\"5001\""), 6, "\"5003\"");
    models.root.Write("VEK/Shared/Geo/Shift/later.wkt", later);
    Geo2Refresh();
    CShiftList second;
    EXPECT_NE(second.Find(5003), nullptr) << "the new definition file is read";
}
} // namespace
