#include "epsg/EpsgDatabase.h"
#include "epsg/tests/EpsgTestDatasets.h"
#include <gtest/gtest.h>

namespace
{
using Vek::geo2::EpsgDatabase;
namespace fixtures = Vek::geo2::fixtures;

TEST(EpsgCatalogueExport, RegionsOfAreaNames)
{
    const std::pair<const char*, const char*> rows[] = {
        {"USA - Alabama - SPCS - E", "USA - Alabama"},
        {"USA - CONUS - onshore", "USA - CONUS"},
        {"USA - 1st zone", "USA"},
        {"USA", "USA"},
        {"Germany - West Germany - N", "Germany"},
        {"Antarctica (Ross Sea) - west", "Antarctica"},
        {"- leading dash", ""},
        {"(bracket first)", ""},
    };
    for (const auto& [area, region] : rows)
        EXPECT_EQ(EpsgDatabase::CatalogueRegion(area), region) << area;
}

class EpsgCatalogueExportFile : public ::testing::Test
{
protected:
    Vek::TestSupport::TempFolder folder;
    std::string dataset = [this]
    {
        const std::string path = fixtures::MakeEdgeCaseDataset(folder);
        // A deprecated system, a code too large, a 3D system named as its 2D base and a projected name met
        // twice.
        fixtures::RunSqlScript(path, R"(
ALTER TABLE epsg_coordinatereferencesystem ADD COLUMN deprecated INTEGER DEFAULT 0;
INSERT INTO epsg_coordinatereferencesystem VALUES (4999, 'Old', 1262, 'geographic 2D', NULL, 6326, NULL, NULL, NULL, NULL, 1);
INSERT INTO epsg_coordinatereferencesystem VALUES (40000, 'Big', 1262, 'geographic 2D', NULL, 6326, NULL, NULL, NULL, NULL, 0);
INSERT INTO epsg_coordinatereferencesystem VALUES (4980, 'WGS 84', 1262, 'geographic 3D', NULL, 6326, 4326, NULL, NULL, NULL, 0);
INSERT INTO epsg_coordinatereferencesystem VALUES (32633, 'WGS 84 / UTM zone 31N', 2060, 'projected', 4400, NULL, 4326, 16031, NULL, NULL, 0);
)");
        return path;
    }();
};

// Deprecated systems, codes of 32767 and more, geocentric and engineering systems are left out; a name met
// again gets the code, or "_3D" and its base's code for a 3D system.
TEST_F(EpsgCatalogueExportFile, WritesTheKindAndRegionGroups)
{
    EpsgDatabase db(dataset);
    const std::string path = folder / "catalogue.txt";
    const size_t conversions = db.ConversionMethodCodes().size();
    ASSERT_TRUE(db.ExportCoordinateSystemCatalogue(path)) << db.LastError();
    EXPECT_EQ(fixtures::ReadTextFile(path), fixtures::ReadTextFile(VEK_TEST_DATA_DIR "/edge_catalogue.txt"));
    EXPECT_EQ(db.ConversionMethodCodes().size(), conversions);
}

TEST_F(EpsgCatalogueExportFile, FailsWhenTheFileCannotBeOpened)
{
    EpsgDatabase db(dataset);
    EXPECT_FALSE(db.ExportCoordinateSystemCatalogue(folder / "missing/catalogue.txt"));
    EXPECT_NE(db.LastError().find("catalogue.txt"), std::string::npos) << db.LastError();
    EpsgDatabase closed("");
    EXPECT_FALSE(closed.ExportCoordinateSystemCatalogue(folder / "closed.txt"));
}
} // namespace
