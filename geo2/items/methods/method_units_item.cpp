/*
 * Keeps the length, angle and scale units of a method usable. Each setter stores first and then
 * runs the validator of its unit, which puts the default in place when complete_unit reports
 * failure. The validators and defaults are virtual, so an override in a derived item takes part in
 * the setters too.
 */
#include "geo2/items/methods/method_units_item.h"

namespace Vek::geo2
{
namespace
{
// An unusable factor leaves the previous one standing beside the new name.
void rename(unit_of_measure& unit, const std::string& name, double factor, int32_t kind)
{
    unit.name = name;
    unit.set_factor(factor);
    unit.kind = kind;
}
} // namespace

void method_units_item::set_length_unit(const std::string& name, double factor)
{
    rename(length_unit, name, factor, unit_kind::length);
    validate_length_unit();
}

void method_units_item::set_length_unit(const unit_of_measure& unit)
{
    // A unit of unknown kind leaves the present kind in place, as assignment takes over known
    // kinds only.
    length_unit = unit;
    validate_length_unit();
}

void method_units_item::set_angle_unit(const std::string& name, double factor)
{
    rename(angle_unit, name, factor, unit_kind::angle);
    validate_angle_unit();
}

void method_units_item::set_angle_unit(const unit_of_measure& unit)
{
    angle_unit = unit;
    validate_angle_unit();
}

void method_units_item::set_scale_unit(const std::string& name, double factor)
{
    rename(scale_unit, name, factor, unit_kind::scale);
    validate_scale_unit();
}

void method_units_item::set_scale_unit(const unit_of_measure& unit)
{
    scale_unit = unit;
    validate_scale_unit();
}

void method_units_item::validate_units()
{
    validate_length_unit();
    validate_angle_unit();
    validate_scale_unit();
}

void method_units_item::validate_length_unit()
{
    // With true, a unit that already has a name is kept rather than replaced by a predefined one.
    if (!complete_unit(length_unit, unit_kind::length, true))
        set_default_length_unit();
}

void method_units_item::validate_angle_unit()
{
    if (!complete_unit(angle_unit, unit_kind::angle, true))
        set_default_angle_unit();
}

void method_units_item::validate_scale_unit()
{
    if (!complete_unit(scale_unit, unit_kind::scale, true))
        set_default_scale_unit();
}

void method_units_item::set_default_length_unit()
{
    length_unit = unit_of_measure_meter();
}

void method_units_item::set_default_angle_unit()
{
    angle_unit = unit_of_measure_degree();
}

void method_units_item::set_default_scale_unit()
{
    scale_unit = unit_of_measure_unity();
}
} // namespace Vek::geo2
