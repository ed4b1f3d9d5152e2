// The one factory of the classic projections, by projection type code.
//
// Made here: transverse Mercator (1, 2 UTM north and south, 3 and 4 north orientated, 23 south
// orientated), Lambert conformal conic (5 one standard parallel, 20 west orientated, 6 two standard
// parallels, 21 Belgium, 22 Michigan), Mercator (7), Cassini-Soldner (8), Hotine oblique Mercator (9
// variant B, 13 variant A), stereographic (10), New Zealand Map Grid (11), tangent plane (12), RD (14),
// equirectangular (15, 16), American Polyconic (17), Lambert azimuthal equal-area (18) and Albers
// equal-area (19, null when its standard parallels are equal). params are the seven projection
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
