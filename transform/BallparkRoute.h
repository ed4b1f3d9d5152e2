// Two systems whose datums no known shift joins, met as PROJ's ballpark meets them: latitude and longitude
// from Greenwich kept between the two systems' own geographic coordinates.
#pragma once

#include "transform/WktCrs.h"
#include "transform/WktTransformer.h"

#include <memory>
#include <string>

namespace Vek::transform
{
class BallparkRoute
{
public:
    // False when an end's geographic system cannot be set up.
    bool SetUp(Vek::geo2::EpsgDatabase* dataset, const WktCrs& source, const WktCrs& target);
    // The point from the source's units to the target's; the status of the step that refused it, if any.
    TransformStatus Convert(double& x, double& y, double& height);
    // Why the last point was refused, where the refusing step said ("" where it did not).
    const std::string& FailureReason() const { return reason; }

private:
    struct End
    {
        const WktCrs* system = nullptr;
        std::unique_ptr<WktCrs> geographic;
        // Between a projected system and its geographic one; null for a geographic system.
        std::unique_ptr<WktTransformer> projection;
    };

    static bool SetUpEnd(Vek::geo2::EpsgDatabase* dataset, const WktCrs& system, bool isSource, End& end);

    End from;
    End to;
    std::string reason;
};
} // namespace Vek::transform
