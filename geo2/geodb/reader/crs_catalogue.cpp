/*
 * Keeps the one catalogue pointer that the whole program shares in a slot, which is filled by
 * installing and read on use.
 */
#include "geo2/geodb/reader/crs_catalogue.h"

#include "core/system/InstallSlot.h"

namespace
{
constinit Vek::InstallSlot<Vek::geo2::db::crs_catalogue*> installed("coordinate-system catalogue");
} // namespace

namespace Vek::geo2::db
{
crs_catalogue* install_crs_catalogue(crs_catalogue* catalogue)
{
    return installed.Install(catalogue);
}

crs_catalogue* installed_crs_catalogue()
{
    return installed.Use();
}
} // namespace Vek::geo2::db
