#include "tools/convert/GridConversion.h"

#include "tools/convert/GridTransformation.h"

namespace Vek::tools
{
bool GridConversion::SetUp(Vek::geo2::EpsgDatabase& dataset, const WktCrs& source, const WktCrs& target,
                           const GridTransformation& grid)
{
    if (grid.installedText.empty())
        return false;
    // The grid's text goes with the geographic system it shifts from, whose coordinate manager then holds
    // the grid between the two datums and runs it whichever way the conversion asks, refusing a point
    // outside it instead of passing it on unshifted.
    const std::string from = grid.reversed ? target.BaseGeographicText() : source.BaseGeographicText();
    const std::string to = grid.reversed ? source.BaseGeographicText() : target.BaseGeographicText();
    auto withGrid = std::make_unique<WktCrs>(&dataset, from + "," + grid.installedText);
    auto other = std::make_unique<WktCrs>(&dataset, to);
    if (!withGrid->IsValid() || !other->IsValid())
        return false;
    sourceGeographic = grid.reversed ? std::move(other) : std::move(withGrid);
    targetGeographic = grid.reversed ? std::move(withGrid) : std::move(other);
    unproject = std::make_unique<WktTransformer>(&dataset, nullptr, &source, sourceGeographic.get(), 0);
    throughGrid = std::make_unique<WktTransformer>(&dataset, nullptr, sourceGeographic.get(),
                                                   targetGeographic.get(), 0);
    project = std::make_unique<WktTransformer>(&dataset, nullptr, targetGeographic.get(), &target, 0);
    return unproject->IsValid() && throughGrid->IsValid() && project->IsValid();
}

TransformStatus GridConversion::Convert(double& x, double& y, double& height, bool& outside)
{
    outside = false;
    double u = x;
    double v = y;
    double h = height;
    unproject->TransformPoint(u, v, h);
    if (unproject->Status() != WktTransformer::kOk)
        return unproject->Status();
    throughGrid->TransformPoint(u, v, h);
    if (throughGrid->Status() != WktTransformer::kOk)
    {
        outside = throughGrid->GridStatus() == WktTransformer::kGridFailed;
        return throughGrid->Status();
    }
    project->TransformPoint(u, v, h);
    if (project->Status() != WktTransformer::kOk)
        return project->Status();
    x = u;
    y = v;
    height = h;
    return WktTransformer::kOk;
}
} // namespace Vek::tools
