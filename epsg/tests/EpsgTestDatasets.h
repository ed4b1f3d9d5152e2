// The datasets the EPSG tests open: the hand-made edge-case dataset and the one built from proj.db.
#pragma once
#include "epsg/EpsgDatabase.h"
#include "testsupport/Programs.h"
#include "testsupport/TempFolder.h"
#include <gtest/gtest.h>
#include <string>

namespace Vek::geo2::fixtures
{
// Runs an SQL script into a new database file; throws when the script fails.
void RunSqlScript(const std::string& databasePath, const std::string& script);
std::string ReadTextFile(const std::string& path);
// The edge-case dataset, built in the folder; its path.
std::string MakeEdgeCaseDataset(const Vek::TestSupport::TempFolder& folder);
// The dataset built from Debian's proj.db once per test process; its path. Inline, so that the tests of the
// libraries above the dataset layer share it without linking these helpers.
inline const std::string& ProjDataset()
{
    static const Vek::TestSupport::TempFolder folder;
    static const std::string path = []
    {
        const std::string output = folder / "EPSGGeodeticDataset.db";
        Vek::TestSupport::run_python(VEK_SOURCE_DIR "/epsg/vek_make_epsg_dataset.py", {output});
        return output;
    }();
    return path;
}

// A test on its own copy of the edge-case dataset.
class EdgeCaseDatasetTest : public ::testing::Test
{
protected:
    Vek::TestSupport::TempFolder folder;
    EpsgDatabase db{MakeEdgeCaseDataset(folder)};
};
} // namespace Vek::geo2::fixtures
