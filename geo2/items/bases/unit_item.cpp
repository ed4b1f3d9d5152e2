/*
 * Completes an item's unit or falls back to its default, which must itself complete or the calls
 * recurse endlessly.
 */
#include "geo2/items/bases/unit_item.h"

namespace Vek::geo2
{
void unit_item::validate_unit()
{
    if (!complete_unit(unit, unit.kind, true))
        set_default_unit();
}

void unit_item::apply_default_unit(const unit_of_measure& default_unit)
{
    unit = default_unit;
    validate_unit();
}
} // namespace Vek::geo2
