/*
 * Provides the one shared dataset object, created on first use with the file found in the setup
 * folders. While its caches aren't loaded, each call to instance looks for the file again.
 */
#include "epsg/EpsgDatabase.h"
#include "geo2/items/settings/geodetic_settings.h"
#include <algorithm>

namespace Vek::geo2
{
namespace
{
std::string DatasetPathInSetupFolders()
{
    std::string path = settings::find_file("EPSGGeodeticDataset.db", settings::folder_kind::setup).string();
    std::replace(path.begin(), path.end(), '\\', '/');
    CollapseRepeatedCharacter(path, '/');
    return path;
}
} // namespace

EpsgDatabase& EpsgDatabase::instance()
{
    static EpsgDatabase database(DatasetPathInSetupFolders());
    if (!database.cachesLoaded)
        database.Retarget(DatasetPathInSetupFolders());
    return database;
}

void EpsgDatabase::Retarget(const std::string& path)
{
    // Once caches are loaded the dataset can't be switched, and a path already tried isn't tried
    // again.
    if (cachesLoaded || path.empty() || path == datasetPath)
        return;
    Close();
    datasetPath = path;
    readAreas.clear();
    lastError.clear();
    LoadCaches();
}
} // namespace Vek::geo2
