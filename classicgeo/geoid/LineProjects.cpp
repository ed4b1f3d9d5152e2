#include "classicgeo/geoid/LineProjects.h"

#include "core/system/InstallSlot.h"

namespace
{
constinit Vek::InstallSlot<const Vek::classicgeo::GeoidLineProjects*>
    installed("survey-line project service");
} // namespace

const Vek::classicgeo::GeoidLineProjects*
Vek::classicgeo::SetGeoidLineProjects(const GeoidLineProjects* projects)
{
    return installed.Install(projects);
}

const Vek::classicgeo::GeoidLineProjects* Vek::classicgeo::GetGeoidLineProjects()
{
    return installed.Use();
}
