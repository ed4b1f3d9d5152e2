// The classic geoid catalogue's view of geo2's catalogue of geoid and height models.
#pragma once

#include "classicgeo/geoid/GeoidModelCatalogue.h"

namespace Vek::transform
{
class Geo2GeoidModelCatalogue final : public Vek::classicgeo::GeoidModelCatalogue
{
public:
    std::optional<Vek::classicgeo::GeoidModelDescription>
    FindById(const Vek::classicgeo::GeoidModelIdentifier& identifier) const override;
    std::vector<Vek::classicgeo::CataloguedGeoidModel> All() const override;
};
} // namespace Vek::transform
