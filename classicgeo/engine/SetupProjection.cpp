#include "classicgeo/engine/SetupProjection.h"

#include "classicgeo/engine/GeodeticSetup.h"
#include "classicgeo/projections/ProjectionFactory.h"

std::shared_ptr<CProjection> NewProjectionFromSetup(const sGeodeticSetup& setup,
                                                    std::shared_ptr<CEllipsoid> ellipsoid)
{
    return NewProjection(setup.projectionType, setup.localGridType, setup.projectionShiftId,
                         setup.projectionShiftMethod, setup.projectionParams, setup.localGridParams,
                         std::move(ellipsoid));
}
