// The NTv2 datum shift: an NTv2 grid between the two datums, applied forward from the datum that matches
// the grid's source ellipsoid. Without a usable grid it converts as the seven-parameter base.
#pragma once

#include "classicgeo/grids/NTv2Grid.h"
#include "classicgeo/shifts/GeographicShift.h"

#include <memory>

class CNTv2Shift : public Vek::classicgeo::GeographicShift
{
public:
    // 1 when the grid is loaded and both sides are known.
    int Init() override;

    // With a grid, a position the grid cannot shift is refused: false, the output untouched.
    bool GeographicToGeographic(const CGeographicPoint& in, CGeographicPoint& out) override;
    // Latitude and longitude of out from those of in: forward from the grid's source side, back from its
    // target side; false when the grid fails or in is on neither side.
    virtual bool ApplyShiftGrid(const CGeographicPoint& in, CGeographicPoint& out);

    std::unique_ptr<CNTv2Grid>* GridSlot() { return &grid; }
    const std::shared_ptr<CEllipsoid>& GetFromEllipsoid() const { return fromEllipsoid; }

protected:
    bool HasGrid() const { return grid && grid->GetStatus() == 12; }
    bool WorksGeographically() const override { return HasGrid(); }
    // Which datum of the pair is the grid's source side.
    void MatchSides();
    // Shifts a copy of the position by the grid; the result's longitude is normalised.
    bool ShiftByGrid(const CGeographicPoint& in, double& latitude, double& longitude) const;

    std::shared_ptr<CEllipsoid> fromEllipsoid;
    std::shared_ptr<CEllipsoid> toEllipsoid;
    std::unique_ptr<CNTv2Grid> grid;
};
