// A geo2 library that counts its shut-downs, for tests of who stops it.
#pragma once

#include "database/geodesy/Geo2Guards.h"

namespace Vek::TestSupport
{
struct FakeGeo2Library : Vek::database::Geo2Library
{
    bool InitializerExists() const override { return active || stops > 0; }
    bool IsActive() const override { return active; }
    void Initialize() override { active = true; }
    void Shutdown() override
    {
        active = false;
        ++stops;
    }
    void RefreshProjectPaths() override {}
    void ReloadModelCatalogues() override {}
    bool HasGeoidModels() const override { return false; }
    bool HasShiftModels() const override { return false; }

    // Registers this library with the guards, started by them or by someone else.
    void Register(bool startedElsewhere)
    {
        Vek::database::SetGeo2Library(this);
        // Earlier tests may have left the guards marked as the starters.
        active = true;
        Geo2StopIfStarted();
        stops = 0;
        active = startedElsewhere;
        Geo2StartIfNeeded();
    }
    ~FakeGeo2Library() override { Vek::database::SetGeo2Library(nullptr); }

    bool active = false;
    int stops = 0;
};
} // namespace Vek::TestSupport
