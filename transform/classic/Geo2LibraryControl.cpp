/*
 * Forwards each request to a geo2 library function and keeps no state, so the answers are geo2's
 * at the moment of the call. It adds no check, count or lock of its own: pairing Initialize with
 * Shutdown is left to the caller. The two catalogue queries are true when at least one model is
 * present.
 */
#include "transform/classic/Geo2LibraryControl.h"

#include "geo2/coordmgr/catalogues/geoid_model_catalogue.h"
#include "geo2/coordmgr/catalogues/shift_model_catalogue.h"
#include "geo2/coordmgr/initialisation/library_initialisation.h"

namespace Vek::transform
{
bool Geo2LibraryControl::InitializerExists() const
{
    return Vek::geo2::geo2_initializer_exists();
}

bool Geo2LibraryControl::IsActive() const
{
    return Vek::geo2::geo2_is_initialised();
}

void Geo2LibraryControl::Initialize()
{
    Vek::geo2::geo2_initialize();
}

void Geo2LibraryControl::Shutdown()
{
    Vek::geo2::geo2_shutdown();
}

void Geo2LibraryControl::RefreshProjectPaths()
{
    Vek::geo2::refresh_project_folders();
}

void Geo2LibraryControl::ReloadModelCatalogues()
{
    Vek::geo2::geo2_reload();
}

bool Geo2LibraryControl::HasGeoidModels() const
{
    return !Vek::geo2::wkt::geoid_model_catalogue::instance().empty();
}

bool Geo2LibraryControl::HasShiftModels() const
{
    return !Vek::geo2::wkt::shift_model_catalogue::instance().empty();
}
} // namespace Vek::transform
