#include "transform/CrsConversion.h"

#include <algorithm>
#include <cmath>

namespace Vek::transform
{
namespace
{
// Each line of a notice, told before the point is answered.
void TellLines(const std::string& notice, const CrsConversion::Tell& tell)
{
    if (notice.empty())
        return;
    for (size_t start = 0; start <= notice.size();)
    {
        const size_t end = std::min(notice.find('\n', start), notice.size());
        tell(notice.substr(start, end - start));
        start = end + 1;
    }
}
} // namespace

TransformStatus CrsConversion::Convert(double& x, double& y, double& height, std::string& reason,
                                       const Tell& tell)
{
    TransformStatus status = WktTransformer::kOk;
    reason.clear();
    if (verticalOnly)
    {
        // Only the height has a system: the position passes through, as PROJ passes it.
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(height))
            return WktTransformer::kTransformationFailed;
        height = heights.Convert(height);
        return status;
    }
    if (geocentricSource && !refuseAll)
        geocentricSource->ToGeographic(x, y, height);
    // The horizontal step leaves a height as it is, in whichever unit: its length is kept apart. A datum
    // shift through geocentric coordinates runs at the height all the same, which it takes in the horizontal
    // system's own unit, up: a compound system's heights in feet or as depths are that length.
    const double given = height;
    if (!passThrough && std::isfinite(height))
        height = heights.SourceMetres(given) / sourceSystem->VerticalFactor();
    const bool finite = std::isfinite(x) && std::isfinite(y) && std::isfinite(height);
    if (refuseAll || (passThrough && !finite) || (geocentricSource && !finite))
    {
        status = WktTransformer::kTransformationFailed;
        reason = refuseAll ? refusedBecause : std::string();
    }
    else if (throughGrid)
    {
        bool outside = false;
        bool beyondArea = false;
        const double givenX = x;
        const double givenY = y;
        const double givenHeight = height;
        status = throughGrid->Convert(x, y, height, outside, beyondArea);
        if (gridRivals && status == WktTransformer::kOk && !outside && !beyondArea)
        {
            std::string notice;
            gridRivals->TellBetterMissing(givenX, givenY, givenHeight, gridAccuracy, gridStandIn, notice);
            TellLines(notice, tell);
        }
        // The grid file may reach beyond its transformation's area of use, where it is not run either.
        const std::string beyond =
            (outside ? "outside the grid of " : "outside the area of use of ") + gridText;
        if ((outside || beyondArea) && fallback)
        {
            if (!toldFallback)
            {
                tell(beyond + ": converting with " + fallbackText + " instead, as --grid-fallback asks");
                toldFallback = true;
            }
            fallback->TransformPoint(x, y, height);
            status = fallback->Status();
        }
        else if (outside || beyondArea)
            reason = beyond + (gridFallback ? ", and the dataset has no transformation without grid files"
                                            : "; --grid-fallback converts without the grid");
    }
    else if (!passThrough)
    {
        std::string notice;
        if (ballpark)
        {
            status = ballpark->Convert(x, y, height);
            reason = ballpark->FailureReason();
        }
        else if (!choice || !choice->Convert(x, y, height, status, reason, notice))
        {
            transformer->TransformPoint(x, y, height);
            status = transformer->Status();
            reason = transformer->FailureReason();
        }
        // Told before the point is answered, once for each grid and each transformation standing in.
        TellLines(notice, tell);
    }
    if (status == WktTransformer::kOk && !passThrough && !ellipsoidalHeights)
        height = heights.Convert(given);
    if (status == WktTransformer::kOk && geocentricTarget)
    {
        geocentricTarget->FromGeographic(x, y, height);
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(height))
            status = WktTransformer::kTransformationFailed;
    }
    return status;
}
} // namespace Vek::transform
