// A mix-in holding the three units in which a method's parameters are given: length ("meter"), angle
// ("degree") and scale ("unity"). The name-and-factor setters force the unit's kind.
#pragma once

#include "geo2/items/units/unit_of_measure.h"

#include <string>

namespace Vek::geo2
{
class method_units_item
{
public:
    virtual ~method_units_item() = default;

    // Sets the name, the factor when it is usable and the kind 1; then validate_length_unit.
    virtual void set_length_unit(const std::string& name, double factor);
    virtual void set_length_unit(const unit_of_measure& unit);
    virtual void set_angle_unit(const std::string& name, double factor);
    virtual void set_angle_unit(const unit_of_measure& unit);
    virtual void set_scale_unit(const std::string& name, double factor);
    virtual void set_scale_unit(const unit_of_measure& unit);
    virtual void validate_units();
    // A unit without a usable factor takes the default; a named unit is kept; an unnamed one becomes the
    // predefined unit of the kind and factor where there is one.
    virtual void validate_length_unit();
    virtual void validate_angle_unit();
    virtual void validate_scale_unit();
    virtual void apply_coordinate_type_units() = 0;
    virtual void set_default_length_unit();
    virtual void set_default_angle_unit();
    virtual void set_default_scale_unit();

    unit_of_measure length_unit = unit_of_measure_meter();
    unit_of_measure angle_unit = unit_of_measure_degree();
    unit_of_measure scale_unit = unit_of_measure_unity();

protected:
    method_units_item() = default;
    method_units_item(const method_units_item&) = default;
    method_units_item(method_units_item&&) noexcept = default;
    method_units_item& operator=(const method_units_item&) = default;
    method_units_item& operator=(method_units_item&&) noexcept = default;
};
} // namespace Vek::geo2
