// The survey-line project service of the classic geoid models over our engine's projects and the CAD
// layer's survey lines.
#pragma once

#include "classicgeo/geoid/LineProjects.h"

namespace Vek::engine
{
class EngineLineProjects : public Vek::classicgeo::GeoidLineProjects
{
public:
    std::unique_ptr<Vek::classicgeo::GeoidSurveyLine> NewLine() const override;
    std::unique_ptr<Vek::classicgeo::GeoidLineProject> Create(const std::string& path) const override;
    std::unique_ptr<Vek::classicgeo::GeoidLineProject> Open(const std::string& path, int& status,
                                                            std::string& lockStatus) const override;
};

// Installs one process-wide service as the classic geoid models' survey-line project service.
void InstallEngineLineProjects();
} // namespace Vek::engine
