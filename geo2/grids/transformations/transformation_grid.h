// The datum transformation whose computation is a grid shift read from a file (NADCON, NTv2, OSTN and the
// Dutch RD grid with its fixed-height Helmert step), optionally worked on projected coordinates and with a
// Helmert companion for heights and for points the grid does not cover.
#pragma once

#include "geo2/grids/definitions/shift_grid.h"
#include "geo2/operations/transformations/transformation.h"
#include "geo2/operations/transformations/transformation_matrix.h"
#include "geo2/projections/base/map_projection.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Vek::geo2
{
class geodetic_datum;

namespace grid_variant
{
inline constexpr int32_t nadcon = 1;
inline constexpr int32_t nadcon_hpgn = 2;
inline constexpr int32_t ntv2 = 3;
inline constexpr int32_t rdnaptrans = 9282;
inline constexpr int32_t ostn02 = 7952;
inline constexpr int32_t ostn15 = 7953;
} // namespace grid_variant

class transformation_grid : public transformation
{
public:
    explicit transformation_grid(int32_t variant_value);
    transformation_grid(int32_t variant_value, const shift_grid* shift_value,
                        const transformation_matrix* companion);
    transformation_grid(int32_t variant_value, const map_projection* source_value,
                        const shift_grid* shift_value, const map_projection* target_value,
                        const transformation_matrix* companion);
    transformation_grid(const transformation_grid& other);

    // Null without a shift, and for a projected shift without both projections.
    std::unique_ptr<operation> create_operation() const override;
    int32_t operation_type() const override;
    std::unique_ptr<transformation> clone() const override;
    // The grid exists only as an operation: an identity without a shift, null with one.
    std::unique_ptr<transform> create_transform() const override;
    bool is_identity() const override { return !held_shift; }
    int32_t method_code() const override;
    std::string own_method_name() const override;
    void update() override {}

    // Each holds a copy; giving the held one again changes nothing and null clears.
    void set_source_projection(const map_projection* value);
    void set_target_projection(const map_projection* value);
    // The item takes the shift's coordinate type.
    void set_shift(const shift_grid* value);
    // Null and identities are not held.
    void set_companion(const transformation_matrix* helmert);

    const map_projection* source_projection() const { return source_map.get(); }
    const map_projection* target_projection() const { return target_map.get(); }
    const shift_grid* shift() const { return held_shift.get(); }
    const transformation_matrix* companion() const { return held_companion.get(); }

private:
    std::unique_ptr<shift_grid> held_shift;
    std::unique_ptr<map_projection> source_map;
    std::unique_ptr<map_projection> target_map;
    std::unique_ptr<transformation_matrix> held_companion;
};

// Each gives a new transformation owned by the caller, or null.
// Null for an empty name; "hpgn" in the name selects the high-precision variant.
std::unique_ptr<transformation_grid> make_nadcon_transformation(const std::string& name);
// Null for an empty name; ".gsb" is added unless the name holds it.
std::unique_ptr<transformation_grid> make_ntv2_transformation(const std::string& name);
// The NTv2 grid (by default "rdtrans2018") with the Helmert transformation in its fixed-height form for
// heights and for points off the grid.
std::unique_ptr<transformation_grid> make_rd_transformation(const std::string& name,
                                                            const transformation_matrix* helmert,
                                                            const geodetic_datum* source,
                                                            const geodetic_datum* target);
// The projection on GRS 1980 at the source side and on Airy 1830 at the target side; null without one.
std::unique_ptr<transformation_grid> make_ostn02_transformation(const map_projection* projection);
std::unique_ptr<transformation_grid> make_ostn15_transformation(const map_projection* projection);
} // namespace Vek::geo2
