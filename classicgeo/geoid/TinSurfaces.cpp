#include "classicgeo/geoid/TinSurfaces.h"

#include "core/system/InstallSlot.h"

namespace
{
constinit Vek::InstallSlot<const Vek::classicgeo::TinSurfaceLoader*> installed("TIN model loader");
} // namespace

const Vek::classicgeo::TinSurfaceLoader* Vek::classicgeo::SetTinSurfaceLoader(const TinSurfaceLoader* loader)
{
    return installed.Install(loader);
}

const Vek::classicgeo::TinSurfaceLoader* Vek::classicgeo::GetTinSurfaceLoader()
{
    return installed.Use();
}
