/*
 * Turns a shared parameter code into text from the inherited authority and unit; an empty optional
 * tells the caller that the code is not shared.
 */
#include "geo2/items/bases/geodetic_item.h"

#include "core/text/NumberConversions.h"

namespace Vek::geo2
{
std::optional<std::string> geodetic_item::common_parameter_text(uint32_t code) const
{
    switch (code)
    {
    case 2:
        return authority.name;
    case 3:
        return IntToString(authority.code);
    case 14:
        return unit.name;
    case 15:
        return FixedToString(unit.factor, 15);
    default:
        return std::nullopt;
    }
}
} // namespace Vek::geo2
