// A conversion whose datum step is a grid transformation: the source's projection undone, the grid between
// the two geographic systems, either way, then the target's projection.
#pragma once

#include "epsg/AreaBox.h"
#include "transform/WktCrs.h"
#include "transform/WktTransformer.h"

#include <memory>
#include <optional>
#include <string>

namespace Vek::transform
{
struct GridTransformation;

class GridConversion
{
public:
    // False when a step cannot be set up on the grid's text.
    bool SetUp(Vek::geo2::EpsgDatabase& dataset, const WktCrs& source, const WktCrs& target,
               const GridTransformation& grid);
    // Points outside the box (degrees from Greenwich) are refused before the grid is run: the grid
    // transformation's area of use, where the grid file reaches further.
    void KeepToArea(const Vek::geo2::AreaBox& box) { area = box; }
    // The point in the target's units; outside is set where no grid covers it, beyondArea where it lies
    // outside the area kept to, either of which leaves it unconverted.
    TransformStatus Convert(double& x, double& y, double& height, bool& outside, bool& beyondArea);
    TransformStatus Convert(double& x, double& y, double& height, bool& outside)
    {
        bool beyondArea = false;
        return Convert(x, y, height, outside, beyondArea);
    }

private:
    std::optional<Vek::geo2::AreaBox> area;
    // Of the geographic system the points reach once the source's projection is undone: degrees a unit, and
    // its prime meridian's longitude in degrees.
    double degrees = 1.0;
    double meridian = 0.0;
    std::unique_ptr<WktCrs> sourceGeographic;
    std::unique_ptr<WktCrs> targetGeographic;
    // The grid's own system without the grid, where an end reaches it by a longitude rotation.
    std::unique_ptr<WktCrs> plainFrom;
    std::unique_ptr<WktTransformer> unproject;
    std::unique_ptr<WktTransformer> throughGrid;
    std::unique_ptr<WktTransformer> project;
};
} // namespace Vek::transform
