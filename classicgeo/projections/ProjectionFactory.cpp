#include "classicgeo/projections/ProjectionFactory.h"

#include "classicgeo/core/GeodeticAngles.h"
#include "classicgeo/grids/EastNorthGrid.h"
#include "classicgeo/projections/LocalGrid.h"
#include "classicgeo/projections/ProjAlbers.h"
#include "classicgeo/projections/ProjCassini.h"
#include "classicgeo/projections/ProjLambert.h"
#include "classicgeo/projections/ProjLambert2.h"
#include "classicgeo/projections/ProjMercator.h"
#include "classicgeo/projections/ProjNZMG.h"
#include "classicgeo/projections/ProjOblMercator.h"
#include "classicgeo/projections/ProjPolyconic.h"
#include "classicgeo/projections/ProjRDNAPTRANS.h"
#include "classicgeo/projections/ProjRectangular.h"
#include "classicgeo/projections/ProjTM.h"
#include "classicgeo/projections/ProjTangent.h"
#include "classicgeo/shifts/ShiftGridFiles.h"

#include <cmath>
#include <numbers>

namespace
{
std::shared_ptr<CProjection> Construct(int type, const double params[7],
                                       std::shared_ptr<CEllipsoid> ellipsoid)
{
    switch (type)
    {
    case 1:
    case 2:
    case 3:
    case 4:
    case 23:
    {
        auto tm = std::make_shared<ProjTM>(std::move(ellipsoid));
        tm->variant = type == 23 ? 4 : type == 4 ? 3 : type;
        return tm;
    }
    case 10:
    {
        auto stereo = std::make_shared<ProjStereo>(std::move(ellipsoid));
        if (params[5] != 0.0)
        {
            stereo->standardParallel = params[5];
            stereo->variant = params[5] > 0.0 ? 1 : 2;
            stereo->sinChi0 = params[5] > 0.0 ? 1.0 : -1.0;
            stereo->cosChi0 = 0.0;
        }
        return stereo;
    }
    case 11:
        return std::make_shared<ProjNZMG>(std::move(ellipsoid));
    case 12:
    {
        auto tangent = std::make_shared<ProjTangent>(std::move(ellipsoid));
        tangent->planeHeight = params[5];
        tangent->gridOrientation = params[6];
        return tangent;
    }
    case 14:
        return std::make_shared<ProjRDNAPTRANS>(std::move(ellipsoid));
    case 15:
    case 16:
    {
        auto rectangular = std::make_shared<ProjRectangular>(std::move(ellipsoid));
        rectangular->SetReferenceLatitude(params[5]);
        rectangular->SetSphereRadius(params[6]);
        return rectangular;
    }
    case 18:
    {
        auto lambert = std::make_shared<ProjLambert>(std::move(ellipsoid));
        if (std::fabs(params[0]) >= Vek::classicgeo::kPoleLimit)
            lambert->variant = params[0] > 0.0 ? 1 : 2;
        return lambert;
    }
    case 5:
    case 20:
    {
        auto lambert = std::make_shared<ProjLambert1>(std::move(ellipsoid));
        lambert->variant = type == 5 ? 1 : 2;
        lambert->standardParallel1 = params[5];
        return lambert;
    }
    case 6:
    case 21:
    case 22:
    {
        auto lambert = std::make_shared<ProjLambert2>(std::move(ellipsoid));
        lambert->variant = type == 6 ? 0 : type == 21 ? 4 : 5;
        lambert->standardParallel1 = params[5];
        lambert->standardParallel2 = params[6];
        return lambert;
    }
    case 7:
        return std::make_shared<ProjMercator>(std::move(ellipsoid));
    case 8:
        return std::make_shared<ProjCassini>(std::move(ellipsoid));
    case 9:
    case 13:
    {
        auto oblique = std::make_shared<ProjOblMercator>(std::move(ellipsoid));
        oblique->variant = type == 9 ? 1 : 0;
        oblique->azimuthCentralLine = params[5];
        oblique->rectifiedSkewAngle = params[6];
        return oblique;
    }
    case 17:
        return std::make_shared<ProjPolyconic>(std::move(ellipsoid));
    case 19:
    {
        auto albers = std::make_shared<ProjAlbers>(std::move(ellipsoid));
        albers->standardParallel1 = params[5];
        albers->standardParallel2 = params[6];
        return albers;
    }
    default:
        return nullptr;
    }
}

// The local grid of type 1001 (point and azimuth) or 1002 (two common points) over the projection, set up
// from the twelve local grid parameters: the local side first, then the global side.
std::shared_ptr<CProjection> WrapInLocalGrid(std::shared_ptr<CProjection> projection, int localGridType,
                                             const double p[12])
{
    auto local = std::make_shared<CLocalGrid>(std::move(projection));
    if (localGridType == 1001)
    {
        local->SetPointAndAzimuthLocal(p[0], p[1], p[2], p[3], p[4], p[5], 1.0);
        local->SetPointAndAzimuthGlobal(p[6], p[7], p[8], p[9], p[10], p[11], 1.0);
    }
    else
    {
        local->SetTwoPointsLocal(p[0], p[1], p[2], p[3], p[4], p[5]);
        local->SetTwoPointsGlobal(p[6], p[7], p[8], p[9], p[10], p[11]);
    }
    local->Init();
    return local;
}
// The grid of a correction definition, when both its files exist; the RD projection corrects by its
// library instead.
void AttachCorrectionGrid(CProjection& projection, int type, int shiftId, int shiftMethod)
{
    constexpr int kRd = 14;
    constexpr double kNoData = -999.0;
    if (type == kRd || shiftId <= 0 || shiftMethod <= 0)
        return;
    const CString name = GetShiftFileName(shiftId);
    if (!EastNorthFilesExist(name))
        return;
    auto grid = std::make_unique<CEastNorthGrid>();
    grid->Open(name, kNoData, shiftMethod);
    projection.SetCorrectionGrid(std::move(grid));
}
} // namespace

std::shared_ptr<CProjection> NewProjection(int type, int localGridType, int shiftId, int shiftMethod,
                                           const double params[7], const double localGridParams[12],
                                           std::shared_ptr<CEllipsoid> ellipsoid)
{
    auto projection = Construct(type, params, std::move(ellipsoid));
    if (!projection)
        return nullptr;
    projection->latitudeOfOrigin = params[0];
    projection->longitudeOfOrigin = params[1];
    projection->falseEasting = params[2];
    projection->falseNorthing = params[3];
    projection->scaleFactor = params[4];
    if (type == 10 && params[5] != 0.0)
        projection->latitudeOfOrigin = params[5] > 0.0 ? std::numbers::pi / 2.0 : -std::numbers::pi / 2.0;
    projection->Init();
    // An Albers cone with equal standard parallels is undefined: no projection rather than one that
    // silently converts nothing.
    if (const auto* albers = dynamic_cast<const ProjAlbers*>(projection.get()); albers && !albers->Converts())
        return nullptr;
    AttachCorrectionGrid(*projection, type, shiftId, shiftMethod);
    if (localGridType == 1001 || localGridType == 1002)
        return WrapInLocalGrid(std::move(projection), localGridType, localGridParams);
    return projection;
}

std::shared_ptr<CProjection> NewProjectionWithoutShift(int type, int localGridType, const double params[7],
                                                       const double localGridParams[12],
                                                       std::shared_ptr<CEllipsoid> ellipsoid)
{
    return NewProjection(type, localGridType, 0, 0, params, localGridParams, std::move(ellipsoid));
}
