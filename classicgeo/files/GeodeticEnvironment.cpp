#include "classicgeo/files/GeodeticEnvironment.h"

#include <atomic>

namespace
{
std::atomic<Vek::classicgeo::GeodeticEnvironment*> installed{nullptr};
} // namespace

Vek::classicgeo::GeodeticEnvironment*
Vek::classicgeo::SetGeodeticEnvironment(GeodeticEnvironment* environment)
{
    return installed.exchange(environment);
}

Vek::classicgeo::GeodeticEnvironment* Vek::classicgeo::GetGeodeticEnvironment()
{
    return installed.load();
}
