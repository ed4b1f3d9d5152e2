/*
 * Stores the numbers, codes and ellipsoids that describe a datum transformation and gives access
 * to them by typed setters or by parameter id. Writes by id go through the typed setters, so the
 * same checks and marks apply whichever way a value arrives. Text goes one step further back: it
 * is parsed and handed to the numeric or code setters, except for the method fields, which the
 * shared base handles. The scale is held together with its reciprocal, and the two must change
 * together.
 */
#include "geo2/operations/transformations/transformation_item.h"

#include "core/text/NumberConversions.h"

#include <cmath>
#include <numbers>
#include <optional>

namespace Vek::geo2
{
namespace
{
using id_t = transformation_parameter_id_t;

} // namespace

transformation_item::transformation_item() = default;

transformation_item::transformation_item(int32_t kind_value, int32_t type_value, double first, double second,
                                         double third, double scale_number)
    : kind_code(kind_value), type_code(type_value), offset_values{first, second, third}
{
    // The constructors mark the parameters they were given as set, without announcing them.
    mark_set(id_t::first_offset, id_t::second_offset, id_t::third_offset, false);
    // The scale goes through set_scale so that its reciprocal is computed too; a scale of zero
    // leaves the member's default in place.
    set_scale(scale_number, false);
}

transformation_item::transformation_item(int32_t kind_value, int32_t type_value,
                                         const datum_ellipsoid& source, const datum_ellipsoid& target,
                                         double first, double second, double third, double scale_number)
    : source_shape(source), target_shape(target), kind_code(kind_value),
      type_code(type_value), offset_values{first, second, third}
{
    // Ellipsoids given explicitly are marked as set, which the shorter constructor does not do.
    mark_set(id_t::source_ellipsoid, false);
    mark_set(id_t::target_ellipsoid, false);
    mark_set(id_t::first_offset, id_t::second_offset, id_t::third_offset, false);
    set_scale(scale_number, false);
}

transformation_item::transformation_item(const transformation_item& other)
    : geodetic_method_item(other), parameter_item(other), source_shape(other.source_shape),
      target_shape(other.target_shape), kind_code(other.kind_code), type_code(other.type_code),
      offset_values(other.offset_values), accuracy_value(other.accuracy_value),
      variant_value(other.variant_value), spare(other.spare)
{
    // Left out of the initialiser list because the reciprocal has to be derived with it.
    set_scale(other.scale_value, false);
}

transformation_item& transformation_item::operator=(const transformation_item& other)
{
    if (this == &other)
        return *this;
    geodetic_method_item::operator=(other);
    parameter_item::operator=(other);
    source_shape = other.source_shape;
    target_shape = other.target_shape;
    kind_code = other.kind_code;
    type_code = other.type_code;
    offset_values = other.offset_values;
    // A source scale too close to zero has no usable reciprocal, so this object then keeps its own
    // scale and inverse.
    if (std::fabs(other.scale_value) > parameter_zero)
    {
        scale_value = other.scale_value;
        inverse_scale_value = 1.0 / scale_value;
    }
    accuracy_value = other.accuracy_value;
    variant_value = other.variant_value;
    spare = other.spare;
    // Called last, so that an override sees the new fields of this class and not a mixture of old
    // and new.
    update();
    return *this;
}

bool transformation_item::operator==(const transformation_item& other) const
{
    // The numbers are compared exactly, without the parameter_zero tolerance: scales 1.0 and
    // 1.000000001 are different. The reciprocal is left out because it follows from the scale, and
    // the marks of which parameters were set are not compared.
    return same_method_fields(other) && source_shape == other.source_shape &&
           target_shape == other.target_shape && kind_code == other.kind_code &&
           type_code == other.type_code && offset_values[0] == other.offset_values[0] &&
           offset_values[1] == other.offset_values[1] && offset_values[2] == other.offset_values[2] &&
           scale_value == other.scale_value && accuracy_value == other.accuracy_value &&
           variant_value == other.variant_value && spare == other.spare;
}

void transformation_item::set_source_ellipsoid(const datum_ellipsoid& shape, bool announce)
{
    source_shape = shape;
    mark_set(id_t::source_ellipsoid, announce);
}

void transformation_item::set_target_ellipsoid(const datum_ellipsoid& shape, bool announce)
{
    target_shape = shape;
    mark_set(id_t::target_ellipsoid, announce);
}

void transformation_item::set_transformation_kind(int32_t value, bool announce)
{
    kind_code = value;
    mark_set(id_t::transformation_kind, announce);
}

void transformation_item::set_coordinate_type(int32_t value, bool announce)
{
    type_code = value;
    mark_set(id_t::coordinate_type, announce);
}

void transformation_item::set_offsets(const point3& values, bool announce)
{
    offset_values = values;
    // Marked after all three are stored, so whatever the marking triggers reads a complete triple.
    mark_set(id_t::first_offset, id_t::second_offset, id_t::third_offset, announce);
}

void transformation_item::set_scale(double value, bool announce)
{
    // A value within the tolerance is dropped without a mark or an announcement, since its
    // reciprocal would be infinite or huge. A value of 0.5 is stored with inverse 2.
    if (std::fabs(value) <= parameter_zero)
        return;
    scale_value = value;
    inverse_scale_value = 1.0 / value;
    mark_set(id_t::scale, announce);
}

void transformation_item::set_accuracy(double value, bool announce)
{
    accuracy_value = value;
    mark_set(id_t::accuracy, announce);
}

void transformation_item::set_variant(int32_t value, bool announce)
{
    // An unchanged variant returns early, so it is neither marked nor announced. The other
    // setters, apart from the spare value's, mark even an equal value.
    if (value == variant_value)
        return;
    variant_value = value;
    mark_set(id_t::variant, announce);
}

void transformation_item::set_spare_value(int32_t value, bool announce)
{
    if (value == spare)
        return;
    spare = value;
    mark_set(id_t::spare_value, announce);
}

double transformation_item::value(parameter_id id) const
{
    switch (id)
    {
    case id_t::first_offset:
        return offset_values[0];
    case id_t::second_offset:
        return offset_values[1];
    case id_t::third_offset:
        return offset_values[2];
    case id_t::scale:
        return scale_value;
    case id_t::accuracy:
        return accuracy_value;
    // Ids without a floating-point value, the integer variant among them, also answer 0, so a zero
    // alone does not show that the parameter is numeric.
    default:
        return 0.0;
    }
}

void transformation_item::set_value(parameter_id id, double number, bool announce)
{
    // A copy of the whole triple, because set_offsets replaces all three and the other two must
    // keep their values.
    point3 values = offset_values;
    switch (id)
    {
    case id_t::first_offset:
    case id_t::second_offset:
    case id_t::third_offset:
        // The position is the distance from first_offset: third_offset gives index 2. This needs
        // the three ids to stay consecutive and in this order.
        values[static_cast<size_t>(id) - static_cast<size_t>(id_t::first_offset)] = number;
        set_offsets(values, announce);
        break;
    case id_t::scale:
        set_scale(number, announce);
        break;
    case id_t::accuracy:
        set_accuracy(number, announce);
        break;
    default:
        break;
    }
}

void transformation_item::set_text(parameter_id id, const std::string& text, bool announce)
{
    // The classification comes first and decides the fallback for the parser: 0 for lengths and
    // angles, 1 for scales.
    if (is_length(id) || is_angle(id))
    {
        set_value(id, StringToDouble(text, 0.0), announce);
        return;
    }
    if (is_scale(id))
    {
        // The fallback is 1, the neutral scale; a 0 would be turned away by set_scale and leave
        // the old value.
        set_value(id, StringToDouble(text, 1.0), announce);
        return;
    }
    // These fields are written by the shared base, and announce is not passed on to it.
    if (const auto field = shared_method_field(id))
    {
        set_method_field_text(*field, text);
        return;
    }
    switch (id)
    {
    case id_t::transformation_kind:
        set_transformation_kind(StringToInt(text, 0), announce);
        break;
    case id_t::coordinate_type:
        set_coordinate_type(StringToInt(text, 0), announce);
        break;
    default:
        break;
    }
}

bool transformation_item::has_value(parameter_id id) const
{
    // Two separate questions: whether the id is a shared method field, and whether that field can
    // decide the matter. If either has no answer, the checks below go on.
    if (const auto field = shared_method_field(id))
        if (const auto answer = method_field_has_value(*field))
            return *answer;
    // The ellipsoids are plain members and count as present even when no constructor or setter
    // supplied them.
    if (id == id_t::source_ellipsoid || id == id_t::target_ellipsoid)
        return true;
    return parameter_item::has_value(id);
}

std::string transformation_item::text(parameter_id id) const
{
    if (const auto field = shared_method_field(id))
        return method_field_text(*field);
    switch (id)
    {
    case id_t::source_ellipsoid:
        return source_shape.name;
    case id_t::target_ellipsoid:
        return target_shape.name;
    case id_t::transformation_kind:
        return IntToString(kind_code);
    case id_t::coordinate_type:
        return IntToString(type_code);
    case id_t::first_offset:
    case id_t::second_offset:
    case id_t::third_offset:
    case id_t::accuracy:
        return FixedToString(value(id), 4);
    case id_t::scale:
        // A scale usually lies very close to 1, so it gets far more decimals than the offsets:
        // 1.0000012 would show as 1.0000 with four.
        return FixedToString(scale_value, 15);
    case id_t::variant:
        return IntToString(variant_value);
    case id_t::spare_value:
        return IntToString(spare);
    default:
        return unknown_parameter_text;
    }
}

int32_t transformation_item::kind(parameter_id id) const
{
    switch (id)
    {
    // The layout of longitude, latitude and height: two angles followed by a length.
    case id_t::first_offset:
    case id_t::second_offset:
        return unit_kind::angle;
    case id_t::third_offset:
    case id_t::accuracy:
        return unit_kind::length;
    case id_t::scale:
        return unit_kind::scale;
    default:
        return unit_kind::unknown;
    }
}

bool transformation_item::affects(parameter_id id) const
{
    return id == id_t::source_ellipsoid || id == id_t::target_ellipsoid;
}

void transformation_item::apply_coordinate_type_units()
{
    const auto epsg = [](int32_t code) { return geo2::authority("EPSG", code); };
    // Only the second byte of the code selects the unit, so 0x0312 is looked up as 0x0300. One
    // case applies at most: an angular type leaves the length unit alone, a linear type leaves the
    // angle unit alone, and an unmatched code changes neither.
    switch (type_code & 0xFF00)
    {
    case coordinate_type::radians:
        set_angle_unit(unit_of_measure("radian", "rad", epsg(9101), unit_kind::angle, 1.0));
        break;
    case coordinate_type::degrees:
        set_angle_unit(unit_of_measure_degree());
        break;
    case coordinate_type::grad:
        // The factor converts to radians: 400 grad make a full circle, so one is pi / 200, about
        // 0.015708.
        set_angle_unit(
            unit_of_measure("grad", "gon", epsg(9105), unit_kind::angle, std::numbers::pi / 200.0));
        break;
    case coordinate_type::metres:
        set_length_unit(unit_of_measure_meter());
        break;
    case coordinate_type::foot:
        set_length_unit(unit_of_measure("foot", "ft", epsg(9002), unit_kind::length, 0.3048));
        break;
    case coordinate_type::us_survey_foot:
        // The US survey foot is 1200/3937 metre, slightly longer than the 0.3048 of the foot
        // above; over a million feet the two differ by about 0.61 metre.
        set_length_unit(
            unit_of_measure("US survey foot", "ftUS", epsg(9003), unit_kind::length, 0.304800609601219));
        break;
    case coordinate_type::survey_unit:
        // With a factor of 1 these lengths pass through numerically unchanged, as metres do, but
        // under their own name and authority.
        set_length_unit(
            unit_of_measure("survey unit", "", geo2::authority("VEK", 9000), unit_kind::length, 1.0));
        break;
    default:
        break;
    }
}

void transformation_item::set_default_area()
{
    apply_world_area();
}
} // namespace Vek::geo2
