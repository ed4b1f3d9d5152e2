// The transform that subtracts the offset interpolated in a shared grid: from the height for height
// grids, from x and y for horizontal offset grids.
#pragma once

#include "geo2/grids/interpolation/grid.h"
#include "geo2/operations/transforms/transform.h"

#include <memory>

namespace Vek::geo2
{
template <class T> class offset_grid : public transform
{
public:
    using interpolating_grid = grid_interpolate<T, throw_exception>;

    offset_grid() : shared(std::make_shared<interpolating_grid>()) {}
    explicit offset_grid(std::shared_ptr<interpolating_grid> values) : shared(std::move(values)) {}

    point3 apply(const point3& input) const override
    {
        const T offset = shared->interpolate({input[0], input[1]});
        if constexpr (requires { offset.height; })
            return {input[0], input[1], input[2] - offset.height};
        else
            return {input[0] - offset.x, input[1] - offset.y, input[2]};
    }
    // Shares the grid: refilling it through one holder changes what every holder gives.
    std::unique_ptr<transform> clone() const override { return std::make_unique<offset_grid>(*this); }
    std::unique_ptr<transform> inverse() const override { return nullptr; }
    uint32_t tag() const override { return make_tag("cgrd"); }

    interpolating_grid& values() const { return *shared; }
    const std::shared_ptr<interpolating_grid>& shared_values() const { return shared; }

private:
    std::shared_ptr<interpolating_grid> shared;
};
} // namespace Vek::geo2
