#include "geo2/items/methods/geodetic_method_item.h"

namespace Vek::geo2
{
geodetic_method_item::geodetic_method_item(std::string name_text)
    : authorized_status_item(std::move(name_text))
{
    // Assignment keeps a known kind, so the unknown one is written after it.
    for (unit_of_measure* unit : {&length_unit, &angle_unit, &scale_unit})
    {
        *unit = unit_of_measure();
        unit->kind = unit_kind::unknown;
    }
}
} // namespace Vek::geo2
