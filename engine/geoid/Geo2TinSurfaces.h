// The TIN model loader of the classic geoid models over geo2's TIN shift definitions: a vgf model file or
// an engine project becomes the network of a TIN height operation, whose triangle planes give heights.
#pragma once

#include "classicgeo/geoid/TinSurfaces.h"

namespace Vek::engine
{
class Geo2TinSurfaceLoader : public Vek::classicgeo::TinSurfaceLoader
{
public:
    std::unique_ptr<Vek::classicgeo::TinSurface> Load(const std::string& path,
                                                      const std::string& format) const override;
};

// Installs one process-wide loader as the classic geoid models' TIN model loader.
void InstallGeo2TinSurfaces();
} // namespace Vek::engine
