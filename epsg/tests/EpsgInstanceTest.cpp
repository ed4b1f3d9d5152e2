/*
 * Checks that the shared database, first asked for while no folders are set, loads its dataset on
 * a later instance() call once they are.
 */
#include "epsg/EpsgDatabase.h"
#include "epsg/tests/EpsgTestDatasets.h"
#include "geo2/items/settings/geodetic_settings.h"
#include <filesystem>
#include <gtest/gtest.h>

namespace
{
using Vek::geo2::EpsgDatabase;
namespace settings = Vek::geo2::settings;

TEST(EpsgInstance, FoldersSetAfterTheFirstCallAreStillSearched)
{
    Vek::TestSupport::TempFolder folder;
    // Clears both settings so that the first call has nowhere to look.
    settings::set_paths({});
    settings::set_directories({});
    EpsgDatabase& empty = EpsgDatabase::instance();
    EXPECT_FALSE(empty.CachesLoaded());

    std::filesystem::create_directories(folder.path() / "support/Setup");
    std::filesystem::copy_file(Vek::geo2::fixtures::MakeEdgeCaseDataset(folder),
                               folder.path() / "support/Setup/EPSGGeodeticDataset.db");
    settings::set_paths({{settings::path_role::support, (folder.path() / "support").u16string()}});
    settings::set_directories({{settings::folder_kind::setup, u"Setup"}});
    EpsgDatabase& loaded = EpsgDatabase::instance();
    // It must be the same object, so references taken before loading remain good.
    EXPECT_EQ(&loaded, &empty);
    EXPECT_TRUE(loaded.CachesLoaded());
    EXPECT_EQ(loaded.DatasetPath(), (folder.path() / "support/Setup/EPSGGeodeticDataset.db").string());
    EXPECT_EQ(loaded.FindCrsCode("WGS 84"), 4326);
    // The shared object outlives this test, so it is closed before its folders are taken away.
    loaded.Close();
    settings::set_paths({});
    settings::set_directories({});
}
} // namespace
