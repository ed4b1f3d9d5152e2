#include "database/geodesy/Geo2Guards.h"

#include "core/system/InstallSlot.h"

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
constinit Vek::InstallSlot<Geo2Library*> g_installed("geodesy library");
// Not guarded: the guards are called from one thread.
bool g_startedHere = false;

// The installed library, or the one that does nothing.
Geo2Library& Library()
{
    Geo2Library* library = g_installed.Use();
    return library ? *library : g_absent;
}

bool Active()
{
    return Library().InitializerExists() && Library().IsActive();
}
} // namespace

Geo2Library* Vek::database::SetGeo2Library(Geo2Library* library)
{
    return g_installed.Install(library);
}

bool Vek::database::Geo2StartedHere()
{
    return g_startedHere;
}

void Geo2StartIfNeeded()
{
    if (Active() || g_startedHere)
        return;
    Library().Initialize();
    g_startedHere = true;
}

void Geo2StopIfStarted()
{
    if (!Active() || !g_startedHere)
        return;
    Library().Shutdown();
    g_startedHere = false;
}

void Geo2Refresh()
{
    if (!g_startedHere)
    {
        Geo2StartIfNeeded();
        return;
    }
    Library().RefreshProjectPaths();
    Library().ReloadModelCatalogues();
}

bool HasGeo2GeoidModels()
{
    return Library().HasGeoidModels();
}

bool HasGeo2ShiftModels()
{
    return Library().HasShiftModels();
}
