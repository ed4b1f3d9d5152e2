// The conversion step that corrects horizontal positions with a two-component grid: one NTv2 file or a
// pair of difference files.
#pragma once

#include "geo2/grids/operations/grid_shift_operation.h"
#include "geo2/grids/shifts/grid_position_shift.h"

namespace Vek::geo2
{
class grid_position_operation : public grid_shift_operation
{
public:
    grid_position_operation(coordinate_type_t code, int32_t method, int32_t fallback, std::string format,
                            const scale_point& factor_values, double no_data_value, std::string first,
                            std::string second);
    // The copy reads its own shifts from the files.
    grid_position_operation(const grid_position_operation& other);

    std::unique_ptr<operation> clone() const override
    {
        return std::make_unique<grid_position_operation>(*this);
    }

    void set_dynamic_cell_edge(uint32_t edge) override;
    bool matches_source_ellipsoid(const ellipsoid& other, double tolerance) const override;
    bool matches_target_ellipsoid(const ellipsoid& other, double tolerance) const override;

    grid_position_shift* position_shift(std::size_t index) const;
    grid_position_shift* position_shift_at(const point3& point) const;

    std::string first_file;
    std::string second_file;

private:
    void build_shifts();
};
} // namespace Vek::geo2
