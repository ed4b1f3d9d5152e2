// The loader of NRCan binary grids of integer values in arc-second geometry.
#pragma once

#include "geo2/grids/formats/single_grid_loader.h"

namespace Vek::geo2
{
class nrcan_loader : public integer_grid_loader
{
public:
    void register_prototype() override { register_if_absent("nrcan", *this); }
    std::unique_ptr<grid_loader> clone() const override { return std::make_unique<nrcan_loader>(*this); }
    uint32_t value_size() const override { return 4; }
    bool columns_ascending() const override { return true; }
    bool rows_ascending() const override { return false; }
    bool load_header() override;
};
} // namespace Vek::geo2
