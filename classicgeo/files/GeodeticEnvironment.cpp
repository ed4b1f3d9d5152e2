#include "classicgeo/files/GeodeticEnvironment.h"

#include "core/system/InstallSlot.h"

namespace
{
constinit Vek::InstallSlot<Vek::classicgeo::GeodeticEnvironment*> installed("geodetic environment");
} // namespace

Vek::classicgeo::GeodeticEnvironment*
Vek::classicgeo::SetGeodeticEnvironment(GeodeticEnvironment* environment)
{
    return installed.Install(environment);
}

Vek::classicgeo::GeodeticEnvironment* Vek::classicgeo::GetGeodeticEnvironment()
{
    return installed.Use();
}
