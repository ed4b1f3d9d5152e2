// The datasets the EPSG tests open: the hand-made edge-case dataset and the one built from proj.db.
#pragma once
#include "epsg/EpsgDatabase.h"
#include "testsupport/TempFolder.h"
#include <gtest/gtest.h>
#include <string>

namespace Vek::geo2::testing
{
// Runs an SQL script into a new database file; throws when the script fails.
void RunSqlScript(const std::string& databasePath, const std::string& script);
std::string ReadTextFile(const std::string& path);
// The edge-case dataset, built in the folder; its path.
std::string MakeEdgeCaseDataset(const Vek::TestSupport::TempFolder& folder);
// The dataset built from Debian's proj.db once per test process; its path.
const std::string& ProjDataset();

// A test on its own copy of the edge-case dataset.
class EdgeCaseDatasetTest : public ::testing::Test
{
protected:
    Vek::TestSupport::TempFolder folder;
    EpsgDatabase db{MakeEdgeCaseDataset(folder)};
};
} // namespace Vek::geo2::testing
