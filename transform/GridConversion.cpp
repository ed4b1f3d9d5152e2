#include "transform/GridConversion.h"

#include "geo2/wkt/wkt_object.h"
#include "transform/DegreesAUnit.h"
#include "transform/GridTransformation.h"

#include <string>
#include <vector>

namespace Vek::transform
{
namespace
{
// The texts of the two geographic systems of a grid's TRANSFORM, in the way its files shift.
std::vector<std::string> GridSystems(const std::string& transformText)
{
    std::vector<std::string> systems;
    Vek::geo2::wkt::wkt_object tree(transformText);
    const Vek::geo2::wkt::wkt_object* transform = tree.find("TRANSFORM");
    for (size_t k = 0; transform && k < transform->child_count(); ++k)
        if (transform->child_at(k)->is_keyword("GEOGCS"))
            systems.push_back(transform->child_at(k)->to_string(false));
    return systems;
}
} // namespace

bool GridConversion::SetUp(Vek::geo2::EpsgDatabase& dataset, const WktCrs& source, const WktCrs& target,
                           const GridTransformation& grid)
{
    if (grid.installedText.empty())
        return false;
    // The grid's text goes with the geographic system it shifts from, whose coordinate manager then holds
    // the grid between the two datums and runs it whichever way the conversion asks, refusing a point
    // outside it instead of passing it on unshifted.
    const WktCrs& fromEnd = grid.reversed ? target : source;
    const WktCrs& toEnd = grid.reversed ? source : target;
    std::string from = fromEnd.BaseGeographicText();
    std::string to = toEnd.BaseGeographicText();
    // An end on another prime meridian than the grid's system (NTF (Paris) for the grid of NTF) reaches the
    // grid's own system first, by its longitude rotation; it reaches the plain system, since a transformer
    // to one that carries a TRANSFORM takes that for the end's way to the other datum.
    const std::vector<std::string> systems = GridSystems(grid.installedText);
    bool rotatedFrom = false;
    if (systems.size() == 2)
    {
        rotatedFrom = WktCrs(&dataset, systems[0]).PrimeMeridianDegrees() != fromEnd.PrimeMeridianDegrees();
        if (rotatedFrom)
            from = systems[0];
        if (WktCrs(&dataset, systems[1]).PrimeMeridianDegrees() != toEnd.PrimeMeridianDegrees())
            to = systems[1];
    }
    auto withGrid = std::make_unique<WktCrs>(&dataset, from + "," + grid.installedText);
    auto other = std::make_unique<WktCrs>(&dataset, to);
    if (rotatedFrom)
        plainFrom = std::make_unique<WktCrs>(&dataset, from);
    if (!withGrid->IsValid() || !other->IsValid() || (plainFrom && !plainFrom->IsValid()))
        return false;
    sourceGeographic = grid.reversed ? std::move(other) : std::move(withGrid);
    targetGeographic = grid.reversed ? std::move(withGrid) : std::move(other);
    const WktCrs* sourceSide = !grid.reversed && plainFrom ? plainFrom.get() : sourceGeographic.get();
    const WktCrs* targetSide = grid.reversed && plainFrom ? plainFrom.get() : targetGeographic.get();
    degrees = DegreesAUnit(*sourceSide);
    meridian = sourceSide->PrimeMeridian();
    unproject = std::make_unique<WktTransformer>(&dataset, nullptr, &source, sourceSide, 0);
    throughGrid = std::make_unique<WktTransformer>(&dataset, nullptr, sourceGeographic.get(),
                                                   targetGeographic.get(), 0);
    project = std::make_unique<WktTransformer>(&dataset, nullptr, targetSide, &target, 0);
    return unproject->IsValid() && throughGrid->IsValid() && project->IsValid();
}

TransformStatus GridConversion::Convert(double& x, double& y, double& height, bool& outside, bool& beyondArea)
{
    outside = false;
    beyondArea = false;
    double u = x;
    double v = y;
    double h = height;
    unproject->TransformPoint(u, v, h);
    if (unproject->Status() != WktTransformer::kOk)
        return unproject->Status();
    const bool held = !area || area->Holds(u * degrees + meridian, v * degrees);
    throughGrid->TransformPoint(u, v, h);
    if (throughGrid->Status() != WktTransformer::kOk)
    {
        outside = throughGrid->GridStatus() == WktTransformer::kGridFailed;
        return throughGrid->Status();
    }
    if (!held)
    {
        beyondArea = true;
        return WktTransformer::kTransformationFailed;
    }
    project->TransformPoint(u, v, h);
    if (project->Status() != WktTransformer::kOk)
        return project->Status();
    x = u;
    y = v;
    height = h;
    return WktTransformer::kOk;
}
} // namespace Vek::transform
