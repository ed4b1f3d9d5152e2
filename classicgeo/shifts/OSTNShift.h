// ETRS89 (GRS 80) to the OSGB36 national grid (Airy 1830) by the OSTN02 or OSTN15 east/north shift grids,
// in the Transverse Mercator coordinates of the national grid on each ellipsoid.
//
// Without both datums recognised by name, both projections and an open grid the shift refuses every
// point; so does a position outside the grid or beside a node without data.
#pragma once

#include "classicgeo/grids/EastNorthGrid.h"
#include "classicgeo/shifts/GeographicShift.h"
#include "platform/mfc/CString.h"

#include <memory>

class CProjection;

class COSTNShift : public Vek::classicgeo::GeographicShift
{
public:
    COSTNShift();
    // Shift ids 53 and 1039 select OSTN02, 55 and 7708 OSTN15, with their grid files.
    int SetTransformationCode(int shiftId) override;
    // The national grid's projection on each ellipsoid of the pair, and the grid.
    int LoadGrids(const double* projectionBlock) override;
    int Init() override;
    // ETRS89 geographic to shifted national grid coordinates on Airy 1830.
    bool ConvertToGrid(const CGeographicPoint& geographic, CGridPoint& grid) override;
    // National grid coordinates back to ETRS89 geographic.
    bool ConvertFromGrid(const CGridPoint& grid, CGeographicPoint& geographic) override;
    bool GeographicToGeographic(const CGeographicPoint& in, CGeographicPoint& out) override;

    const CString& GetEastFileName() const { return eastFileName; }
    const CString& GetNorthFileName() const { return northFileName; }

private:
    bool Ready() const;

    std::shared_ptr<CEllipsoid> airyEllipsoid;
    std::shared_ptr<CEllipsoid> grs80Ellipsoid;
    std::shared_ptr<CProjection> airyProjection;
    std::shared_ptr<CProjection> grs80Projection;
    std::unique_ptr<CEastNorthGrid> grid;
    CString eastFileName;
    CString northFileName;
};
