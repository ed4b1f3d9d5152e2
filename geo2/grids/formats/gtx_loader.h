// The loader of GTX vertical grids, also used for VERTCON height-correction grids.
#pragma once

#include "geo2/grids/formats/single_grid_loader.h"

namespace Vek::geo2
{
class gtx_loader : public float_grid_loader
{
public:
    static constexpr double gtx_mask = -88.8888;

    void register_prototype() override { register_if_absent("gtx", *this); }
    std::unique_ptr<grid_loader> clone() const override { return std::make_unique<gtx_loader>(*this); }
    uint32_t value_size() const override { return 4; }
    bool columns_ascending() const override { return true; }
    bool rows_ascending() const override { return true; }
    bool load_header() override;
    void update_factors() override;
};
} // namespace Vek::geo2
