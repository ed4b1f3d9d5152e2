// The conversion step that applies grid files: one grid shift per sub-grid, nested below their parents,
// the shift covering each position, and the error policy where none does. Positions are reversed by
// iteration, heights by reflection.
#pragma once

#include "geo2/grids/grid_loader.h"
#include "geo2/items/bases/geo_error.h"
#include "geo2/items/ellipsoids/ellipsoid.h"
#include "geo2/operations/base/operation.h"
#include "geo2/operations/shifts/bounded_shift.h"

#include <memory>
#include <string>

namespace Vek::geo2
{
// True the first time a missing grid file is named in this process: its operations still exist, so that
// every position they cannot correct is marked failed, but the file is reported once.
bool note_missing_grid_file(const std::string& file);

// A stored pair is reused only when both its ends hold a value: after a failed conversion the input's
// other end must not come back unmarked.
inline bool stored_end_differs(const position_item& stored, const position_item& other, const point3& value)
{
    return !(stored.is_defined() && other.is_defined() && stored.is_near(value));
}

class grid_shift_operation : public operation
{
public:
    void clear() override { shifts.clear(); }

    const position_item& forward(const position_item& input) override;
    const position_item& reverse(const position_item& input) override;
    bool source_differs(const point3& value) const override
    {
        return stored_end_differs(source, target, value);
    }
    bool target_differs(const point3& value) const override
    {
        return stored_end_differs(target, source, value);
    }

    // The shift at the index, the first one when it is out of range, null without shifts.
    bounded_shift* shift(std::size_t index) const;
    // The most specific shift covering the point, null when none does.
    bounded_shift* shift_at(const point3& point) const;
    // The component nibbles of the type code become those of the operation; the endpoints take the code
    // as given, the positions of the neighbouring steps, in radians, the unit the loaders deliver angles in.
    void set_type_code(coordinate_type_t code);
    std::unique_ptr<grid_loader> create_loader() const;
    bool open_loader(grid_loader& loader, const std::string& file, double scale, double mask) const;

    virtual void set_dynamic_cell_edge(uint32_t edge) = 0;
    virtual bool matches_source_ellipsoid(const ellipsoid& other, double tolerance) const = 0;
    virtual bool matches_target_ellipsoid(const ellipsoid& other, double tolerance) const = 0;

    const shift_list& shift_entries() const { return shifts; }

    std::string format_name;
    int32_t interpolation;
    int32_t fallback_interpolation;
    coordinate_type_t type_code = 0;
    scale_point factors;
    double no_data;

protected:
    grid_shift_operation(int32_t kind_code, coordinate_type_t code, int32_t method, int32_t fallback,
                         std::string format, const scale_point& factor_values, double no_data_value);
    grid_shift_operation(const grid_shift_operation& other);

    // Nests the shift below the shift of the parent name, or appends a copy at the top level.
    void add_shift(const bounded_shift& new_shift, const std::string& parent);
    // The interpolation methods and the mask check every new shift gets; the mask replaces the grid's
    // check when it is set.
    int32_t shift_method() const;
    int32_t shift_fallback() const;
    // Gives the window edge to every shift of the tree that is of the concrete shift class.
    template <class concrete_shift> static void pass_cell_edge(const shift_list& list, uint32_t edge)
    {
        for (const auto& entry : list)
            if (auto* found = dynamic_cast<concrete_shift*>(entry.get()))
            {
                found->set_dynamic_cell_edge(edge);
                pass_cell_edge<concrete_shift>(found->sub_shifts(), edge);
            }
    }

    // Moves the point by the most specific shift covering it; false, the point unchanged, when none covers
    // it or the shift forms no value there.
    virtual bool apply_covering_shift(point3& point) const;
    // Moves the point by the shift, which a concrete class may name so that its calls bind statically.
    template <class shift_type> static bool apply_shift(shift_type& shift, point3& point)
    {
        point3 moved = point;
        if (!shift.prepare_at(moved))
            return false;
        try
        {
            const point3 result = shift.apply(moved);
            // The correction found on the grid's edge is carried back to the unmoved point.
            for (std::size_t k = 0; k < 3; ++k)
                point[k] = result[k] + (point[k] - moved[k]);
            return true;
        }
        catch (const geo_error&)
        {
            return false;
        }
    }

    shift_list shifts;

private:
    // Applies the covering shift to the point; on failure the point is the error policy's answer and the
    // failure is marked.
    bool shift_point(point3& point, validity_t& marks) const;
    bool is_position() const { return (type_code & 0x0F) != 0; }
};
} // namespace Vek::geo2
