// A conversion whose datum step is a grid transformation: the source's projection undone, the grid between
// the two geographic systems, either way, then the target's projection.
#pragma once

#include "transform/WktCrs.h"
#include "transform/WktTransformer.h"

#include <memory>
#include <string>

namespace Vek::tools
{
struct GridTransformation;

class GridConversion
{
public:
    // False when a step cannot be set up on the grid's text.
    bool SetUp(Vek::geo2::EpsgDatabase& dataset, const WktCrs& source, const WktCrs& target,
               const GridTransformation& grid);
    // The point in the target's units; outside is set where no grid covers it, which leaves it unconverted.
    TransformStatus Convert(double& x, double& y, double& height, bool& outside);

private:
    std::unique_ptr<WktCrs> sourceGeographic;
    std::unique_ptr<WktCrs> targetGeographic;
    // The grid's own system without the grid, where an end reaches it by a longitude rotation.
    std::unique_ptr<WktCrs> plainFrom;
    std::unique_ptr<WktTransformer> unproject;
    std::unique_ptr<WktTransformer> throughGrid;
    std::unique_ptr<WktTransformer> project;
};
} // namespace Vek::tools
