/*
 * Keeps the numbers that define a projection and lets callers read, write, print and mark them by
 * parameter id. A write ends in set_value, which picks the field, keeps the axis factors in step
 * with the scale factor and then marks the id; set_text goes that way for lengths, angles and
 * scales. To print, text asks the shared method fields first, then the fixed texts, and formats
 * the rest from value by kind. The constructors fill fields without marking them, so marking is a
 * separate step through the mark methods.
 */
#include "geo2/projections/items/projection_item.h"

#include "core/text/NumberConversions.h"

#include <cmath>
#include <optional>

namespace Vek::geo2
{
namespace
{
using id_t = projection_parameter_id_t;

// Bounds the ids that further may be called with: further_index subtracts standard_parallel_1
// without a check, so an id outside this range would miss the seven slots. It relies on these ids
// standing together in the enum; azimuth, id 14, lands in slot 2.
bool is_further(id_t id)
{
    return id >= id_t::standard_parallel_1 && id <= id_t::origin_height;
}
} // namespace

std::string projection_variant_text(int32_t value)
{
    switch (value)
    {
    case 1:
        return "A";
    case 2:
        return "B";
    case 3:
        return "C";
    // Any value outside 1 to 3 ends here, including the 0 a new item starts with.
    default:
        return "default";
    }
}

std::string projection_axis_orientation_text(int32_t value)
{
    switch (value)
    {
    case 1:
        return "E N";
    case 2:
        return "W S";
    case 3:
        return "W N";
    default:
        return "default";
    }
}

projection_item::projection_item()
{
    // The constructors that take values delegate here, so their items start with these units too.
    length_unit = unit_of_measure_meter();
    angle_unit = unit_of_measure_degree();
    scale_unit = unit_of_measure_unity();
}

projection_item::projection_item(const datum_ellipsoid& shape_value, const point2& origin_value,
                                 const point2& false_origin_value, double k)
    : projection_item()
{
    shape = shape_value;
    origin = origin_value;
    false_origin = false_origin_value;
    scale_factor = k;
    // During construction this virtual call reaches this class's own version, not an override. A
    // derived projection that scales its axes differently has to set the factors in its own
    // constructor.
    set_axis_scale(k);
}

projection_item::projection_item(const datum_sphere& sphere_value, const point2& origin_value,
                                 const point2& false_origin_value, double k)
    : projection_item(sphere_ellipsoid(sphere_value), origin_value, false_origin_value, k)
{
}

projection_item& projection_item::operator=(const projection_item& other)
{
    // Self-assignment leaves before update, so it does not run that either.
    if (this == &other)
        return *this;
    geodetic_method_item::operator=(other);
    parameter_item::operator=(other);
    shape = other.shape;
    origin = other.origin;
    false_origin = other.false_origin;
    scale_factor = other.scale_factor;
    axis_factors = other.axis_factors;
    reciprocal_axis_factors = other.reciprocal_axis_factors;
    further_parameters = other.further_parameters;
    spare_length = other.spare_length;
    variant = other.variant;
    axis_orientation = other.axis_orientation;
    update();
    return *this;
}

bool projection_item::operator==(const projection_item& other) const
{
    // Only the unit factors get a tolerance. The origin and the further parameters compare
    // exactly, so a not-a-number in one of them makes an item differ even from itself.
    const auto same_factor = [](const unit_of_measure& a, const unit_of_measure& b)
    { return std::fabs(a.factor - b.factor) <= unit_tolerance; };
    return status == other.status && name == other.name && authority.code == other.authority.code &&
           authority.name == other.authority.name && method_item::operator==(other) &&
           same_factor(length_unit, other.length_unit) && same_factor(angle_unit, other.angle_unit) &&
           same_factor(scale_unit, other.scale_unit) && same_extent(other) && shape == other.shape &&
           origin == other.origin && false_origin == other.false_origin &&
           scale_factor == other.scale_factor && further_parameters == other.further_parameters &&
           spare_length == other.spare_length && variant == other.variant &&
           axis_orientation == other.axis_orientation && axis_factors == other.axis_factors &&
           reciprocal_axis_factors == other.reciprocal_axis_factors;
}

void projection_item::set_axis_factors(const point3& factors)
{
    // A zero factor would make the reverse divide by zero: x and z count as unscaled, y takes x's factor.
    axis_factors[0] = factors[0] == 0.0 ? 1.0 : factors[0];
    // Reads the x stored just above, which is already nonzero: (0, 0, 0) becomes (1, 1, 1) and (2,
    // 0, 0) becomes (2, 2, 1).
    axis_factors[1] = factors[1] == 0.0 ? axis_factors[0] : factors[1];
    axis_factors[2] = factors[2] == 0.0 ? 1.0 : factors[2];
    // The two arrays have to change together; writing axis_factors directly would leave these
    // reciprocals stale.
    for (size_t i = 0; i < 3; ++i)
        reciprocal_axis_factors[i] = 1.0 / axis_factors[i];
}

// Goes through the virtual point3 overload, as set_axis_scale does, so overriding that one changes
// all three.
void projection_item::set_axis_factors(double x, double y, double z)
{
    set_axis_factors(point3{x, y, z});
}

void projection_item::set_axis_scale(double k)
{
    set_axis_factors(point3{k, k, 1.0});
}

void projection_item::mark_origin_parameters()
{
    for (id_t id : {id_t::latitude_of_origin, id_t::longitude_of_origin, id_t::false_easting,
                    id_t::false_northing, id_t::scale_factor})
        mark_set(id, false);
}

void projection_item::mark_origin_parameters(double k)
{
    for (id_t id :
         {id_t::latitude_of_origin, id_t::longitude_of_origin, id_t::false_easting, id_t::false_northing})
        mark_set(id, false);
    // The comparison is exact: a scale of 1 stays unmarked, 0.9996 is marked.
    if (k != 1.0)
        mark_set(id_t::scale_factor, false);
}

void projection_item::mark_two_parallel_parameters(double k)
{
    mark_origin_parameters(k);
    mark_set(id_t::standard_parallel_1, false);
    mark_set(id_t::standard_parallel_2, false);
}

// Marks the id even if the new ellipsoid equals the old one, unlike the setters of variant and
// axis orientation.
void projection_item::set_ellipsoid(const datum_ellipsoid& value, bool announce)
{
    shape = value;
    mark_set(id_t::ellipsoid, announce);
}

void projection_item::set_variant(int32_t value, bool announce)
{
    // An unchanged value is not marked, so choosing 0 on a new item leaves the id as it was.
    if (value == variant)
        return;
    variant = value;
    mark_set(id_t::variant, announce);
}

void projection_item::set_axis_orientation(int32_t value, bool announce)
{
    if (value == axis_orientation)
        return;
    axis_orientation = value;
    mark_set(id_t::axis_orientation, announce);
}

double projection_item::value(parameter_id id) const
{
    switch (id)
    {
    case id_t::latitude_of_origin:
        return origin[1];
    case id_t::longitude_of_origin:
        return origin[0];
    case id_t::false_easting:
        return false_origin[0];
    case id_t::false_northing:
        return false_origin[1];
    case id_t::scale_factor:
        return scale_factor;
    case id_t::spare_length:
        return spare_length;
    default:
        // Ids without a number, such as ellipsoid or variant, give 0.0, which looks like a stored
        // zero; kind tells the two apart by returning unknown.
        return is_further(id) ? further(id) : 0.0;
    }
}

void projection_item::set_value(parameter_id id, double number, bool announce)
{
    switch (id)
    {
    case id_t::latitude_of_origin:
        origin[1] = number;
        break;
    case id_t::longitude_of_origin:
        origin[0] = number;
        break;
    case id_t::false_easting:
        false_origin[0] = number;
        break;
    case id_t::false_northing:
        false_origin[1] = number;
        break;
    case id_t::scale_factor:
        // A scale this small is dropped without marking the id. An exact 0 would become 1 in
        // set_axis_factors and no longer agree with scale_factor, and a tiny one would give a huge
        // reciprocal.
        if (std::fabs(number) <= 2.220446049250313e-16)
            return;
        // The projections scale through the axis factors: they follow the parameter.
        set_axis_scale(number);
        scale_factor = number;
        break;
    case id_t::spare_length:
        spare_length = number;
        break;
    default:
        // This return also skips mark_set, so an id that holds no number is never marked by this
        // method.
        if (!is_further(id))
            return;
        further(id) = number;
        break;
    }
    mark_set(id, announce);
}

void projection_item::set_text(parameter_id id, const std::string& text, bool announce)
{
    if (is_length(id) || is_angle(id))
    {
        set_value(id, StringToDouble(text, 0.0), announce);
        return;
    }
    // Scales pass 1.0, the neutral scale, where lengths and angles pass 0.0: set_value would
    // ignore a zero scale.
    if (is_scale(id))
    {
        set_value(id, StringToDouble(text, 1.0), announce);
        return;
    }
    // An id that is neither measured nor a shared field falls through and leaves the item
    // unchanged.
    if (const auto field = shared_method_field(id))
    {
        set_method_field_text(*field, text);
        return;
    }
}

bool projection_item::has_value(parameter_id id) const
{
    // Two answers may be missing here: the id may not be a shared field, or the field may not
    // decide the question. Either way the parameter's own record answers.
    if (const auto field = shared_method_field(id))
        if (const auto answer = method_field_has_value(*field))
            return *answer;
    return parameter_item::has_value(id);
}

std::string projection_item::text(parameter_id id) const
{
    if (const auto field = shared_method_field(id))
        return method_field_text(*field);
    switch (id)
    {
    case id_t::ellipsoid:
        return shape.name;
    case id_t::variant:
        return projection_variant_text(variant);
    case id_t::axis_orientation:
        return projection_axis_orientation_text(axis_orientation);
    default:
        break;
    }
    // Formatting by kind spares the further parameters a case of their own, since value already
    // finds their slot.
    switch (kind(id))
    {
    case unit_kind::length:
        return FixedToString(value(id), 4);
    case unit_kind::angle:
        return FixedToString(value(id), 16);
    case unit_kind::scale:
        return FixedToString(value(id), 15);
    default:
        return unknown_parameter_text;
    }
}

// A new numeric parameter needs a case here as well as in value and set_value, otherwise text
// prints it as unknown.
int32_t projection_item::kind(parameter_id id) const
{
    switch (id)
    {
    case id_t::false_easting:
    case id_t::false_northing:
    case id_t::radius_of_auxiliary_sphere:
    case id_t::origin_height:
    case id_t::spare_length:
        return unit_kind::length;
    case id_t::latitude_of_origin:
    case id_t::longitude_of_origin:
    case id_t::standard_parallel_1:
    case id_t::standard_parallel_2:
    case id_t::azimuth:
    case id_t::rectified_grid_angle:
    case id_t::spare_angle:
        return unit_kind::angle;
    case id_t::scale_factor:
        return unit_kind::scale;
    default:
        return unit_kind::unknown;
    }
}

// True for the ellipsoid alone; origin, scale and the other numbers answer false.
bool projection_item::affects(parameter_id id) const
{
    return id == id_t::ellipsoid;
}

std::string projection_item::method_name() const
{
    return stored_name_or(own_method_name());
}

geo2::authority projection_item::method_authority() const
{
    return stored_authority_or(own_method_code());
}

void projection_item::set_default_area()
{
    apply_world_area();
}
} // namespace Vek::geo2
