// The loader of NTv2 horizontal shift grids (".gsb"), with their sub-grids and ellipsoids.
#pragma once

#include "geo2/grids/grid_data_loader.h"

namespace Vek::geo2
{
class ntv2_loader : public grid_data_loader<ntv2_record_1d, ntv2_record_2d>
{
public:
    void register_prototype() override { register_if_absent("ntv2", *this); }
    std::unique_ptr<grid_loader> clone() const override { return std::make_unique<ntv2_loader>(*this); }
    uint32_t value_size() const override { return 8; }
    bool columns_ascending() const override { return false; }
    bool rows_ascending() const override { return true; }
    bool load_header() override;
    void select_subgrid(int32_t index) override;
    void update_factors() override;

private:
    // Reads n bytes at an offset; true when the file holds them all.
    bool read_at(uint64_t offset, std::size_t n, std::vector<uint8_t>& bytes);
    // Takes the sub-grid header at an offset when its geometry and node records fit the file.
    bool take_subgrid(uint64_t offset, bool with_parent);

    uint64_t file_size = 0;
};
} // namespace Vek::geo2
