// A mix-in holding the unit of measure of a definition item; each concrete item applies its own default.
#pragma once

#include "geo2/items/units/unit_of_measure.h"

namespace Vek::geo2
{
class unit_item
{
public:
    virtual ~unit_item() = default;

    // A unit with a usable factor keeps its name, or takes the predefined unit of its kind and factor
    // when it has none; a unit without a usable factor is replaced by the item's default.
    virtual void validate_unit();
    virtual void set_default_unit() = 0;

    unit_of_measure unit;

protected:
    unit_item() = default;
    unit_item(const unit_item&) = default;
    unit_item(unit_item&&) noexcept = default;
    unit_item& operator=(const unit_item&) = default;
    unit_item& operator=(unit_item&&) noexcept = default;

    // Sets the unit by the replacing rule and validates it: the body of each item's set_default_unit.
    void apply_default_unit(const unit_of_measure& default_unit);
};
} // namespace Vek::geo2
