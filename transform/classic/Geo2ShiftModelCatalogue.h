// The classic shift definition list's view of geo2's catalogue of grid shift models.
#pragma once

#include "classicgeo/shifts/ShiftModelCatalogue.h"

namespace Vek::geo2
{
class datum_ellipsoid;
}

namespace Vek::transform
{
class Geo2ShiftModelCatalogue final : public Vek::classicgeo::ShiftModelCatalogue
{
public:
    bool HasModels() const override;
    std::optional<Vek::classicgeo::ShiftModelDescription> FindById(int id) const override;
};

// The name, semi-axis, flattening and EPSG code (0 when it has none) of a geo2 ellipsoid.
Vek::classicgeo::ShiftModelEllipsoid ClassicModelEllipsoid(const Vek::geo2::datum_ellipsoid& ellipsoid);
} // namespace Vek::transform
