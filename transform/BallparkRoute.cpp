#include "transform/BallparkRoute.h"

#include "transform/DegreesAUnit.h"

namespace Vek::transform
{
bool BallparkRoute::SetUpEnd(Vek::geo2::EpsgDatabase* dataset, const WktCrs& system, bool isSource, End& end)
{
    end.system = &system;
    if (!system.IsProjected())
        return system.IsValid();
    end.geographic = std::make_unique<WktCrs>(dataset, system.BaseGeographicText());
    if (!end.geographic->IsValid())
        return false;
    end.projection =
        isSource ? std::make_unique<WktTransformer>(dataset, nullptr, &system, end.geographic.get(), 0)
                 : std::make_unique<WktTransformer>(dataset, nullptr, end.geographic.get(), &system, 0);
    return end.projection->IsValid();
}

bool BallparkRoute::SetUp(Vek::geo2::EpsgDatabase* dataset, const WktCrs& source, const WktCrs& target)
{
    return SetUpEnd(dataset, source, true, from) && SetUpEnd(dataset, target, false, to);
}

TransformStatus BallparkRoute::Convert(double& x, double& y, double& height)
{
    reason.clear();
    if (from.projection)
    {
        from.projection->TransformPoint(x, y, height);
        reason = from.projection->FailureReason();
        if (from.projection->Status() != WktTransformer::kOk)
            return from.projection->Status();
    }
    const WktCrs& first = from.geographic ? *from.geographic : *from.system;
    const WktCrs& second = to.geographic ? *to.geographic : *to.system;
    const double longitude = x * DegreesAUnit(first) + first.PrimeMeridian();
    const double latitude = y * DegreesAUnit(first);
    x = (longitude - second.PrimeMeridian()) / DegreesAUnit(second);
    y = latitude / DegreesAUnit(second);
    if (to.projection)
    {
        to.projection->TransformPoint(x, y, height);
        reason = to.projection->FailureReason();
        return to.projection->Status();
    }
    return WktTransformer::kOk;
}
} // namespace Vek::transform
