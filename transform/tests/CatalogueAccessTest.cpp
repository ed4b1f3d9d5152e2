// The transform manager and the geodetic database over the coordinate-system catalogue itself, through the
// access that serialises the calls into it: codes, names and texts from the catalogue, the manager and the
// catalogue used from several threads at once, a project's text given back as the catalogue's entry, and
// the access as the process installs it.
#include "transform/CatalogueAccess.h"
#include "core/system/InstallSlot.h"
#include "geo2/geodb/reader/crs_wkt.h"
#include "geo2/geodb/tests/GeodeticDatabaseFixtures.h"
#include "transform/TransformManager.h"
#include "transform/tests/CatalogueFixtures.h"
#include "transform/tests/TransformFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <thread>
#include <vector>

namespace
{
using transform_fixtures::wgs84_utm;
using Vek::geo2::TransformManager;

// A system the dataset cannot identify: its own ellipsoid.
std::string Unidentified(int variant)
{
    return R"(GEOGCS["Site )" + std::to_string(variant) + R"(",DATUM["Site",SPHEROID["Site",)" +
           std::to_string(6378000 + variant) +
           R"(,297],TOWGS84[10,20,30,0,0,0,0]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]])";
}

class CatalogueAccessTest : public catalogue_fixtures::DatasetCatalogueTest
{
protected:
    std::unique_ptr<CoordinateSystemCatalogue> catalogue = Catalogue();
    CatalogueAccess access{*catalogue};
    TransformManager manager{db, nullptr, &access};
};

TEST_F(CatalogueAccessTest, TheManagerTakesCodesNamesAndTextsFromTheCatalogue)
{
    EXPECT_EQ(manager.GetCrsCode(wgs84_utm(31)), 32631);

    const int32_t own = manager.GetCrsCode(Unidentified(1));
    EXPECT_GE(own, CoordinateSystemCatalogue::kFirstUserId);
    EXPECT_EQ(access.CodeForWkt(Unidentified(1)), own);
    EXPECT_NE(manager.GetCrsCode(Unidentified(2)), own);
    EXPECT_TRUE(catalogue->IdMap().contains(own));
    EXPECT_EQ(catalogue->UserEntryCount(), 2);

    EXPECT_EQ(manager.FindCrsCodeByName("WGS 84 / UTM zone 33N"), 32633);
    EXPECT_EQ(manager.FindCrsCodeByName("No such system"), 0);
    EXPECT_EQ(access.FindByCode(32634)->id, 32634);
    EXPECT_FALSE(access.FindByCode(999999).has_value());

    // Neither code is cached: both definitions come from the catalogue's entries.
    WktTransformer* transformer = manager.GetTransformer(32734, 4326);
    ASSERT_NE(transformer, nullptr);
    double x = 500000.0;
    // cs2cs: 21°E 10°S on zone 34 south.
    double y = 8894587.5087;
    transformer->TransformPoint(x, y);
    ASSERT_EQ(transformer->Status(), WktTransformer::kOk);
    EXPECT_NEAR(x, 21.0, 1e-9);
    EXPECT_NEAR(y, -10.0, 1e-6);
    EXPECT_NE(manager.GetTransformerByNames("WGS 84 / UTM zone 35N", "WGS 84"), nullptr);
}

// The manager asks the catalogue for codes under its own lock while other threads go to the catalogue
// directly: every thread sees the same codes and none waits for ever.
TEST_F(CatalogueAccessTest, TheManagerAndTheCatalogueServeSeveralThreads)
{
    ASSERT_TRUE(access.FindByCode(32631).has_value());
    const std::string resolved = access.canonical_crs_wkt(wgs84_utm(31), 0);
    ASSERT_FALSE(resolved.empty()) << catalogue->LastError();
    std::vector<std::vector<int32_t>> codes(4);
    std::vector<std::thread> threads;
    for (size_t index = 0; index < codes.size(); ++index)
        threads.emplace_back(
            [&, index]
            {
                for (int round = 0; round < 3; ++round)
                    for (int variant = 0; variant < 4; ++variant)
                    {
                        if (index % 2 == 0)
                        {
                            codes[index].push_back(manager.GetCrsCode(Unidentified(variant)));
                            codes[index].push_back(manager.GetCrsCode(wgs84_utm(30 + variant)));
                            codes[index].push_back(manager.FindCrsCodeByName("WGS 84 / UTM zone 40N"));
                        }
                        else
                        {
                            codes[index].push_back(access.CodeForWkt(Unidentified(variant)));
                            codes[index].push_back(access.FindByCode(32630 + variant)->id);
                            const bool same = access.canonical_crs_wkt(wgs84_utm(31), 0) == resolved;
                            codes[index].push_back(same ? 32640 : 0);
                        }
                    }
            });
    for (std::thread& thread : threads)
        thread.join();
    for (const std::vector<int32_t>& result : codes)
        EXPECT_EQ(result, codes.front());
    EXPECT_EQ(codes.front()[1], 32630);
    EXPECT_EQ(codes.front()[2], 32640);
}

// A project whose set-up is a common system reads back as the common entry, adding no user system. One
// that is not common becomes a user entry filed under its EPSG code for this run, not written to the user
// file. A file that gives no text does not reach the catalogue.
TEST_F(CatalogueAccessTest, AProjectsTextBecomesTheCataloguesEntry)
{
    using Vek::geo2::db::fixtures::database_file;
    const Vek::ScopedInstall install(Vek::geo2::db::install_crs_catalogue,
                                     static_cast<Vek::geo2::db::crs_catalogue*>(&access));
    const std::string utm = catalogue->WktByCode(32631);
    ASSERT_FALSE(utm.empty());
    const int userEntries = catalogue->UserEntryCount();
    EXPECT_EQ(Vek::geo2::db::read_crs_wkt(database_file(folder, "wgs84_utm31"), 0), utm)
        << catalogue->LastError();
    EXPECT_EQ(catalogue->UserEntryCount(), userEntries);

    const std::string ed50 = Vek::geo2::db::read_crs_wkt(database_file(folder, "ed50_utm"), 0);
    ASSERT_FALSE(ed50.empty()) << catalogue->LastError();
    EXPECT_EQ(catalogue->UserEntryCount(), userEntries + 1);
    EXPECT_EQ(ed50, catalogue->WktByCode(23031));
    EXPECT_NE(ed50.find(R"(AUTHORITY["EPSG","23031"])"), std::string::npos) << ed50;
    const std::filesystem::path userFile = folder / "user_coords.dat";
    EXPECT_FALSE(std::filesystem::exists(userFile) &&
                 folder.Read("user_coords.dat").find("ED50") != std::string::npos);

    EXPECT_EQ(Vek::geo2::db::read_crs_wkt(database_file(folder, "no_header_block"), 0), "");
    EXPECT_EQ(catalogue->ResolveCacheSize(), 2u);
}

TEST(CatalogueAccessInstall, TheProcessAccessServesTheManagerAndTheGeodeticDatabase)
{
    const Vek::ScopedInstall keepManagers(InstallTransformCatalogue, TransformCatalogueProvider{});
    const Vek::ScopedInstall keepDatabases(Vek::geo2::db::install_crs_catalogue, nullptr);
    InstallCoordinateSystemCatalogue();
    EXPECT_EQ(&InstalledTransformCatalogue(), &CatalogueAccess::Process());
    EXPECT_EQ(Vek::geo2::db::installed_crs_catalogue(), &CatalogueAccess::Process());
}
} // namespace
