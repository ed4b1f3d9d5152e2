// Guards that start, refresh and stop the geodesy library around the classic geodesy's use of geodetic
// models, starting it only when nobody else has and stopping only what they started.
#pragma once

namespace Vek::database
{
// What the guards ask of the geodesy library. The library registers its implementation when it is linked
// in; until then the guards see no initializer and empty catalogues, and their calls do nothing.
class Geo2Library
{
public:
    virtual ~Geo2Library() = default;
    virtual bool InitializerExists() const = 0;
    virtual bool IsActive() const = 0;
    virtual void Initialize() = 0;
    virtual void Shutdown() = 0;
    virtual void RefreshProjectPaths() = 0;
    virtual void ReloadModelCatalogues() = 0;
    virtual bool HasGeoidModels() const = 0;
    virtual bool HasShiftModels() const = 0;
};

// The library the guards use; null restores the one that does nothing. The caller keeps it alive. Returns
// the previous one, null for the one that does nothing.
Geo2Library* SetGeo2Library(Geo2Library* library);
// Whether the guards started the library and have not stopped it yet.
bool Geo2StartedHere();
} // namespace Vek::database

void Geo2StartIfNeeded();
void Geo2StopIfStarted();
void Geo2Refresh();
bool HasGeo2GeoidModels();
bool HasGeo2ShiftModels();
