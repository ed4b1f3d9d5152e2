/*
 * Builds test datasets by reading a script file and running it through SQLite into a database
 * file, and runs further scripts on the finished file when a test needs extra rows.
 */
#include "epsg/tests/EpsgTestDatasets.h"
#include "testsupport/Programs.h"
#include <fstream>
#include <sqlite3.h>
#include <sstream>
#include <stdexcept>

namespace Vek::geo2::fixtures
{
void RunSqlScript(const std::string& databasePath, const std::string& script)
{
    sqlite3* db = nullptr;
    sqlite3_open(databasePath.c_str(), &db);
    char* message = nullptr;
    const int result = sqlite3_exec(db, script.c_str(), nullptr, nullptr, &message);
    // SQLite allocated the message, so it is copied before being freed, and the connection is
    // closed before the throw below.
    const std::string error = message != nullptr ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    if (result != SQLITE_OK)
        throw std::runtime_error("SQL script failed: " + error);
}

std::string ReadTextFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string MakeEdgeCaseDataset(const Vek::TestSupport::TempFolder& folder)
{
    const std::string path = folder / "edge.db";
    RunSqlScript(path, ReadTextFile(VEK_TEST_DATA_DIR "/edge_cases.sql"));
    return path;
}
} // namespace Vek::geo2::fixtures
