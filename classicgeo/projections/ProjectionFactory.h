// The one factory of the classic projections, by projection type code.
//
// Types 1, 2 (UTM north and south), 3 and 4 (transverse Mercator north orientated), 23 (south
// orientated), 10 (stereographic), 11 (New Zealand Map Grid), 12 (tangent plane), 14 (RD), 15 and 16
// (equirectangular) and 18 (Lambert azimuthal equal-area) are made here; params are the seven projection
// parameters (latitude and longitude of origin in radians, false easting, false northing, scale factor
// and two per-type values). Correction grids (shift id and method) are not attached. A local grid type
// 1001 (point and azimuth) or 1002 (two common points) wraps the projection in a local grid set up from
// the twelve local grid parameters.
#pragma once

#include <memory>

class CEllipsoid;
class CProjection;

// A new projection on the ellipsoid with Init done, or null for a type it does not make.
std::shared_ptr<CProjection> NewProjection(int type, int localGridType, int shiftId, int shiftMethod,
                                           const double params[7], const double localGridParams[12],
                                           std::shared_ptr<CEllipsoid> ellipsoid);
// NewProjection without a correction grid.
std::shared_ptr<CProjection> NewProjectionWithoutShift(int type, int localGridType, const double params[7],
                                                       const double localGridParams[12],
                                                       std::shared_ptr<CEllipsoid> ellipsoid);
