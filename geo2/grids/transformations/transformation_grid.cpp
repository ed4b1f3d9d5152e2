/*
 * Defines a datum transformation whose work is done by a grid shift, and builds the operation that
 * carries it out. An item keeps its own copies of the shift, of the projections at either side and
 * of a Helmert companion; constructors and factories fill them through the setters, so what a
 * caller passes in may die after the call. The shift decides most of the behaviour: its coordinate
 * type becomes that of the item, and create_operation uses the projections when that type is
 * projected. Without a shift the item is an identity and builds no operation.
 */
#include "geo2/grids/transformations/transformation_grid.h"

#include "geo2/grids/transformations/transformation_grid_operation.h"
#include "geo2/operations/transformations/projection_operation.h"
#include "geo2/operations/transformations/transformation_matrix_operation.h"

#include <algorithm>
#include <cctype>

namespace Vek::geo2
{
namespace
{
// Clones through the general transform interface and narrows the result back to a projection. Null
// comes back for a null value and also when the clone turns out not to be a map projection.
std::unique_ptr<map_projection> copy_of(const map_projection* value)
{
    if (!value)
        return nullptr;
    std::unique_ptr<transform> copy = value->clone();
    auto* as_map = dynamic_cast<map_projection*>(copy.get());
    if (!as_map)
        return nullptr;
    // Ownership moves only after the cast has succeeded; until then copy still holds the clone and
    // frees it on the early return.
    copy.release();
    return std::unique_ptr<map_projection>(as_map);
}

// Takes the name by value because it is lowered in place. "FLHPGN" becomes "flhpgn" and matches;
// the search covers the whole string, so the letters count wherever they stand.
bool names_hpgn(std::string name)
{
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for letters outside ASCII.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name.find("hpgn") != std::string::npos;
}

// One projection serves both sides, so it is cloned twice and each clone gets its own ellipsoid;
// the caller's projection stays as it was. The constructor copies again, which is why the two
// local clones may go at the end. No companion is given, so these transformations carry no Helmert
// step.
std::unique_ptr<transformation_grid> make_ostn(int32_t variant_value, const map_projection* projection,
                                               const shift_grid& shift_value)
{
    if (!projection)
        return nullptr;
    std::unique_ptr<map_projection> on_grs = copy_of(projection);
    std::unique_ptr<map_projection> on_airy = copy_of(projection);
    if (!on_grs || !on_airy)
        return nullptr;
    on_grs->set_ellipsoid(datum_ellipsoid_grs_1980(), true);
    on_airy->set_ellipsoid(datum_ellipsoid_airy_1830(), true);
    return std::make_unique<transformation_grid>(variant_value, on_grs.get(), &shift_value, on_airy.get(),
                                                 nullptr);
}
} // namespace

transformation_grid::transformation_grid(int32_t variant_value)
    : transformation(transformation_kind_code::grid_shift, 0, 0.0, 0.0, 0.0, 1.0)
{
    set_variant(variant_value, false);
}

// The geographic type given to the base is only a starting value: set_shift replaces it by the
// type of the shift, and it stays when the shift is null.
transformation_grid::transformation_grid(int32_t variant_value, const shift_grid* shift_value,
                                         const transformation_matrix* companion)
    : transformation(transformation_kind_code::grid_shift, coordinate_type::geographic_degrees, 0.0, 0.0, 0.0,
                     1.0)
{
    set_variant(variant_value, false);
    set_shift(shift_value);
    set_companion(companion);
}

transformation_grid::transformation_grid(int32_t variant_value, const map_projection* source_value,
                                         const shift_grid* shift_value, const map_projection* target_value,
                                         const transformation_matrix* companion)
    : transformation(transformation_kind_code::grid_shift, coordinate_type::geographic_degrees, 0.0, 0.0, 0.0,
                     1.0)
{
    set_variant(variant_value, false);
    set_source_projection(source_value);
    set_shift(shift_value);
    set_target_projection(target_value);
    set_companion(companion);
}

// The held members are unique pointers, so each is copied anew through its setter and the two
// items share nothing held here. Null members of the other item stay null.
transformation_grid::transformation_grid(const transformation_grid& other) : transformation(other)
{
    set_source_projection(other.source_map.get());
    set_shift(other.held_shift.get());
    set_target_projection(other.target_map.get());
    set_companion(other.held_companion.get());
}

std::unique_ptr<operation> transformation_grid::create_operation() const
{
    if (!held_shift)
        return nullptr;
    std::unique_ptr<operation> shift_step = held_shift->create_operation();
    if (!shift_step)
        return nullptr;
    std::unique_ptr<transformation_matrix_operation> heights =
        held_companion ? std::make_unique<transformation_matrix_operation>(*held_companion) : nullptr;
    std::unique_ptr<transformation_grid_operation> built;
    // type_code is tested as a bit set, so a shift counts as projected whatever other bits it
    // carries.
    if (held_shift->type_code & coordinate_type::projected)
    {
        if (!source_map || !target_map)
            return nullptr;
        built = std::make_unique<transformation_grid_operation>(
            std::make_unique<projection_operation>(source_map.get()), std::move(shift_step),
            std::make_unique<projection_operation>(target_map.get()), std::move(heights));
    }
    else
        built = std::make_unique<transformation_grid_operation>(std::move(shift_step), std::move(heights));
    // The indices are set after assembly because the operation passes them on to the steps it then
    // holds.
    built->set_indices(source_datum.index, target_datum.index, false);
    return built;
}

// Looks at the shift alone. A projected shift that lacks a projection still reports the grid kind
// while create_operation gives null, so callers must test the operation itself.
int32_t transformation_grid::operation_type() const
{
    return held_shift ? operation_kind::transformation_grid : 0;
}

std::unique_ptr<transformation> transformation_grid::clone() const
{
    return std::make_unique<transformation_grid>(*this);
}

std::unique_ptr<transform> transformation_grid::create_transform() const
{
    return held_shift ? nullptr : std::make_unique<identity>();
}

// Several variants share one code: rdnaptrans answers 9615 like ntv2, since make_rd_transformation
// builds on an NTv2 grid. Any variant not listed gives -1.
int32_t transformation_grid::method_code() const
{
    switch (variant())
    {
    case grid_variant::nadcon:
    case grid_variant::nadcon_hpgn:
        return 9613;
    case grid_variant::ntv2:
    case grid_variant::rdnaptrans:
        return 9615;
    case grid_variant::ostn02:
    case grid_variant::ostn15:
        return 9633;
    default:
        return -1;
    }
}

// Works from the method code and not from the variant, so ostn02 and ostn15 both read "OSTN". A
// new code in method_code needs its case here too, or it falls to the unknown name.
std::string transformation_grid::own_method_name() const
{
    switch (method_code())
    {
    case 9613:
        return "NADCON";
    case 9615:
        return "NTv2";
    case 9633:
        return "OSTN";
    default:
        return "unknown transformation";
    }
}

void transformation_grid::set_source_projection(const map_projection* value)
{
    if (value && value == source_map.get())
        return;
    source_map = copy_of(value);
}

void transformation_grid::set_target_projection(const map_projection* value)
{
    if (value && value == target_map.get())
        return;
    target_map = copy_of(value);
}

// The copy is made as a plain shift_grid whatever class value really has, so a more specific shift
// must keep all that it needs in the shift_grid part. Clearing the shift leaves the coordinate
// type as it was.
void transformation_grid::set_shift(const shift_grid* value)
{
    if (value && value == held_shift.get())
        return;
    held_shift.reset(value ? new shift_grid(*value) : nullptr);
    if (held_shift)
        set_coordinate_type(held_shift->type_code, true);
}

void transformation_grid::set_companion(const transformation_matrix* helmert)
{
    if (helmert && helmert == held_companion.get())
        return;
    std::unique_ptr<transformation> copy = helmert && !helmert->is_identity() ? helmert->clone() : nullptr;
    // For a moment both pointers refer to the same object; copy lets go only if the cast
    // succeeded, and otherwise frees the clone itself.
    held_companion.reset(dynamic_cast<transformation_matrix*>(copy.get()));
    if (held_companion)
        copy.release();
}

std::unique_ptr<transformation_grid> make_nadcon_transformation(const std::string& name)
{
    if (name.empty())
        return nullptr;
    const shift_nadcon shift_value(name);
    return std::make_unique<transformation_grid>(
        names_hpgn(name) ? grid_variant::nadcon_hpgn : grid_variant::nadcon, &shift_value, nullptr);
}

std::unique_ptr<transformation_grid> make_ntv2_transformation(const std::string& name)
{
    if (name.empty())
        return nullptr;
    const shift_ntv2 shift_value(name);
    return std::make_unique<transformation_grid>(grid_variant::ntv2, &shift_value, nullptr);
}

// Starts as an ordinary NTv2 transformation and is then relabelled and given its companion. An
// empty name is replaced before the call, so it does not lead to null here as it does in
// make_ntv2_transformation.
std::unique_ptr<transformation_grid> make_rd_transformation(const std::string& name,
                                                            const transformation_matrix* helmert,
                                                            const geodetic_datum* source,
                                                            const geodetic_datum* target)
{
    std::unique_ptr<transformation_grid> made = make_ntv2_transformation(name.empty() ? "rdtrans2018" : name);
    if (!made)
        return nullptr;
    made->set_variant(grid_variant::rdnaptrans, false);
    const std::unique_ptr<transformation_matrix> fixed =
        make_fixed_height_coordinate_frame(helmert, source, target);
    // set_companion takes its own copy, so fixed may end with this function. A null or identity
    // result leaves the transformation without a companion.
    made->set_companion(fixed.get());
    return made;
}

std::unique_ptr<transformation_grid> make_ostn02_transformation(const map_projection* projection)
{
    return make_ostn(grid_variant::ostn02, projection, shift_ostn02());
}

std::unique_ptr<transformation_grid> make_ostn15_transformation(const map_projection* projection)
{
    return make_ostn(grid_variant::ostn15, projection, shift_ostn15());
}
} // namespace Vek::geo2
