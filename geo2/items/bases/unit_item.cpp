#include "geo2/items/bases/unit_item.h"

namespace Vek::geo2
{
void unit_item::validate_unit()
{
    if (!(unit.factor > unit_tolerance))
    {
        set_default_unit();
        return;
    }
    if (unit.name.empty())
        unit = predefined_unit_of_measure(unit, unit.kind);
}

void unit_item::apply_default_unit(const unit_of_measure& default_unit)
{
    unit = default_unit;
    validate_unit();
}
} // namespace Vek::geo2
