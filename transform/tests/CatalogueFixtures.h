// Catalogues of the catalogue tests: each over its own files in a temporary folder, with or without the
// EPSG dataset built from proj.db.
#pragma once

#include "epsg/tests/EpsgTestDatasets.h"
#include "testsupport/TempFolder.h"
#include "transform/catalogue/CoordinateSystemCatalogue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace catalogue_fixtures
{
inline const std::string header = "<Sallowmere Coordinate System File Version - Version 1.000000>\n";

// The system file "wm_coords.wkt", the user file and the export file of the folder.
inline std::unique_ptr<CoordinateSystemCatalogue> MakeCatalogue(const Vek::TestSupport::TempFolder& folder,
                                                                Vek::geo2::EpsgDatabase* epsg)
{
    return std::make_unique<CoordinateSystemCatalogue>(
        epsg, nullptr, folder / "wm_coords.wkt", folder / "user_coords.dat", folder / "wm_user_coords.dat");
}

// A test with the dataset shared by its suite and its own folder of catalogue files.
class DatasetCatalogueTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { db = new Vek::geo2::EpsgDatabase(Vek::geo2::fixtures::ProjDataset()); }
    static void TearDownTestSuite()
    {
        delete db;
        db = nullptr;
    }
    std::unique_ptr<CoordinateSystemCatalogue> Catalogue() const { return MakeCatalogue(folder, db); }

    static inline Vek::geo2::EpsgDatabase* db = nullptr;
    Vek::TestSupport::TempFolder folder;
};
} // namespace catalogue_fixtures
