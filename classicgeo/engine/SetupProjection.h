// The projection a geodetic set-up defines, on a given ellipsoid.
#pragma once

#include <memory>

struct sGeodeticSetup;
class CEllipsoid;
class CProjection;

// Null when the set-up's projection type is not made by the factory.
std::shared_ptr<CProjection> NewProjectionFromSetup(const sGeodeticSetup& setup,
                                                    std::shared_ptr<CEllipsoid> ellipsoid);
