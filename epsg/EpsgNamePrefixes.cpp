/*
 * Controls the prefixes and name style used in exported texts, and reads coordinate system names.
 * A PlainNames object switches both off for one dataset on the current thread, without touching
 * the stored settings.
 */
#include "epsg/EpsgDatabase.h"
#include "epsg/EpsgStatement.h"

namespace Vek::geo2
{
namespace
{
// The dataset whose texts this thread writes with plain names, if any.
thread_local const EpsgDatabase* plainNamesDataset = nullptr;
} // namespace

// Remembers the dataset set before, so nested objects must be destroyed in reverse order, as
// scopes do.
EpsgDatabase::PlainNames::PlainNames(const EpsgDatabase& db) : previous(plainNamesDataset)
{
    plainNamesDataset = &db;
}

EpsgDatabase::PlainNames::~PlainNames()
{
    plainNamesDataset = previous;
}

const EpsgDatabase::NamePrefixes& EpsgDatabase::Prefixes() const
{
    static const NamePrefixes none;
    return plainNamesDataset == this ? none : namePrefixes;
}

int32_t EpsgDatabase::ExportNameStyle() const
{
    return plainNamesDataset == this ? 0 : exportNameStyle;
}

void EpsgDatabase::SetNamePrefixMode(int32_t mode)
{
    // A mode other than 0, 1 or 2 is stored but leaves the prefixes and style as they were.
    namePrefixMode = mode;
    if (mode == 0)
    {
        namePrefixes = {};
        exportNameStyle = 0;
    }
    else if (mode == 1)
    {
        namePrefixes = {"WG_", "WP_", "WV_", "WC_", "WD_"};
        exportNameStyle = 0;
    }
    else if (mode == 2)
    {
        namePrefixes = {"GCS_", "", "", "", "D_"};
        exportNameStyle = 4;
    }
}

std::string EpsgDatabase::GetCoordinateSystemName(epsg_code code)
{
    EpsgStatement statement({code});
    if (!Prepare(statement, "SELECT coord_sys_name FROM epsg_coordinatesystem WHERE coord_sys_code=?;"))
        return {};
    // An unknown code gives an empty name, the same as a failed query.
    std::string name;
    while (statement.Step())
        name = statement.Text(0);
    return name;
}
} // namespace Vek::geo2
