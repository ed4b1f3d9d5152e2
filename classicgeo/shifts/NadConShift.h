// The NADCON datum shift (a latitude/longitude shift grid between the two datums) and the carrier of the
// HARN grids of the datums (no grid of its own). Without a usable grid it converts as the seven-parameter
// base.
#pragma once

#include "classicgeo/grids/NadConGrid.h"
#include "classicgeo/shifts/GeographicShift.h"

#include <memory>

class CNadConShift : public Vek::classicgeo::GeographicShift
{
public:
    // 1 when a grid is attached and loaded.
    int Init() override;

    // With a grid, a position outside it is refused: false, the output untouched.
    bool GeographicToGeographic(const CGeographicPoint& in, CGeographicPoint& out) override;

    std::unique_ptr<CNadConGrid>* GridSlot() { return &grid; }
    const CNadConGrid* GetGrid() const { return grid.get(); }

private:
    bool HasGrid() const { return grid && grid->Status() >= 0; }
    bool WorksGeographically() const override { return HasGrid(); }
    // The direction follows the datums' names: forward from a Clarke 1866 datum, back onto one; between
    // two others back onto a WGS 84 datum, else forward.
    bool ApplyNadConGrid(const CGeographicPoint& in, CGeographicPoint& out) const;

    std::unique_ptr<CNadConGrid> grid;
};
