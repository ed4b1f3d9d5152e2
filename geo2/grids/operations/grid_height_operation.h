// The conversion step that corrects heights with a height grid file (a geoid separation or a height
// correction grid).
#pragma once

#include "geo2/grids/operations/grid_shift_operation.h"
#include "geo2/grids/shifts/grid_height_shift.h"

namespace Vek::geo2
{
class grid_height_operation : public grid_shift_operation
{
public:
    grid_height_operation(coordinate_type_t code, int32_t method, int32_t fallback, std::string format,
                          const scale_point& factor_values, double no_data_value, std::string file);
    // The copy reads its own shifts from the file.
    grid_height_operation(const grid_height_operation& other);

    std::unique_ptr<operation> clone() const override
    {
        return std::make_unique<grid_height_operation>(*this);
    }

    void set_dynamic_cell_edge(uint32_t edge) override;
    bool matches_source_ellipsoid(const ellipsoid& other, double tolerance) const override;
    bool matches_target_ellipsoid(const ellipsoid& other, double tolerance) const override;

    grid_height_shift* height_shift(std::size_t index) const;
    grid_height_shift* height_shift_at(const point3& point) const;

    void clear() override;

    std::string file_name;

protected:
    // A file of one grid without sub-grids, as a geoid is, needs no search for the covering shift.
    bool apply_covering_shift(point3& point) const override;

private:
    void build_shifts();

    // The shift when it is the only one, else null.
    grid_height_shift* single = nullptr;
};
} // namespace Vek::geo2
