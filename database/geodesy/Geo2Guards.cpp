#include "database/geodesy/Geo2Guards.h"

namespace
{
using Vek::database::Geo2Library;

class AbsentLibrary final : public Geo2Library
{
public:
    bool InitializerExists() const override { return false; }
    bool IsActive() const override { return false; }
    void Initialize() override {}
    void Shutdown() override {}
    void RefreshProjectPaths() override {}
    void ReloadModelCatalogues() override {}
    bool HasGeoidModels() const override { return false; }
    bool HasShiftModels() const override { return false; }
};

AbsentLibrary g_absent;
Geo2Library* g_library = &g_absent;
// Not guarded: the guards are called from one thread.
bool g_startedHere = false;

bool Active()
{
    return g_library->InitializerExists() && g_library->IsActive();
}
} // namespace

void Vek::database::SetGeo2Library(Geo2Library* library)
{
    g_library = library ? library : &g_absent;
}

bool Vek::database::Geo2StartedHere()
{
    return g_startedHere;
}

void Geo2StartIfNeeded()
{
    if (Active() || g_startedHere)
        return;
    g_library->Initialize();
    g_startedHere = true;
}

void Geo2StopIfStarted()
{
    if (!Active() || !g_startedHere)
        return;
    g_library->Shutdown();
    g_startedHere = false;
}

void Geo2Refresh()
{
    if (!g_startedHere)
    {
        Geo2StartIfNeeded();
        return;
    }
    g_library->RefreshProjectPaths();
    g_library->ReloadModelCatalogues();
}

bool HasGeo2GeoidModels()
{
    return g_library->HasGeoidModels();
}

bool HasGeo2ShiftModels()
{
    return g_library->HasShiftModels();
}
