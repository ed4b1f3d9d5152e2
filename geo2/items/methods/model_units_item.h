// A mix-in holding the two units of a model definition: the first defaults to "degree", the second to
// "meter". The name-and-factor setters leave the unit's kind as it is.
#pragma once

#include "geo2/items/units/unit_of_measure.h"

#include <cstdint>
#include <string>

namespace Vek::geo2
{
class model_units_item
{
public:
    virtual ~model_units_item() = default;

    // Sets the name, and the factor when it is usable; then validate_first_unit (0).
    virtual void set_first_unit(const std::string& name, double factor);
    virtual void set_first_unit(const unit_of_measure& unit);
    virtual void set_second_unit(const std::string& name, double factor);
    virtual void set_second_unit(const unit_of_measure& unit);
    virtual void validate_units();
    // A unit without a usable factor takes the default. With kind 0 a named unit is kept and an unnamed
    // one searched by its own kind; with a kind given, the unit is searched by that kind even if named.
    virtual void validate_first_unit(int32_t kind);
    virtual void validate_second_unit(int32_t kind);
    virtual void set_units_from_file_unit() = 0;
    virtual void set_default_first_unit();
    virtual void set_default_second_unit();

    unit_of_measure first_unit{1.0, unit_kind::unknown};
    unit_of_measure second_unit{1.0, unit_kind::unknown};

protected:
    model_units_item() = default;
    model_units_item(const model_units_item&) = default;
    model_units_item(model_units_item&&) noexcept = default;
    model_units_item& operator=(const model_units_item&) = default;
    model_units_item& operator=(model_units_item&&) noexcept = default;
};
} // namespace Vek::geo2
