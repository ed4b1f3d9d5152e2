#include "classicgeo/projections/ProjectionFactory.h"

#include "classicgeo/projections/ProjTM.h"

namespace
{
std::shared_ptr<CProjection> Construct(int type, std::shared_ptr<CEllipsoid> ellipsoid)
{
    switch (type)
    {
    case 1:
    case 2:
    case 3:
    case 4:
    case 23: {
        auto tm = std::make_shared<ProjTM>(std::move(ellipsoid));
        tm->variant = type == 23 ? 4 : type == 4 ? 3 : type;
        return tm;
    }
    default:
        return nullptr;
    }
}
} // namespace

std::shared_ptr<CProjection> NewProjection(int type, int localGridType, int, int, const double params[7],
                                           const double[12], std::shared_ptr<CEllipsoid> ellipsoid)
{
    if (localGridType == 1001 || localGridType == 1002)
        return nullptr;
    auto projection = Construct(type, std::move(ellipsoid));
    if (!projection)
        return nullptr;
    projection->latitudeOfOrigin = params[0];
    projection->longitudeOfOrigin = params[1];
    projection->falseEasting = params[2];
    projection->falseNorthing = params[3];
    projection->scaleFactor = params[4];
    projection->Init();
    return projection;
}

std::shared_ptr<CProjection> NewProjectionWithoutShift(int type, int localGridType, const double params[7],
                                                       const double localGridParams[12],
                                                       std::shared_ptr<CEllipsoid> ellipsoid)
{
    return NewProjection(type, localGridType, 0, 0, params, localGridParams, std::move(ellipsoid));
}
