/*
 * Compares two stored methods and picks between a stored authority and the owner's default.
 */
#include "geo2/items/methods/method_item.h"

namespace Vek::geo2
{
bool method_item::operator==(const method_item& other) const
{
    return method.alias == other.method.alias && method.name == other.method.name &&
           method.authority.code == other.method.authority.code &&
           method.authority.name == other.method.authority.name;
}

geo2::authority method_item::stored_authority_or(int32_t own_code) const
{
    // A half-filled authority is passed over whole, its code or name not mixed into the fallback.
    if (method.authority.code >= 0 && !method.authority.name.empty())
        return method.authority;
    return geo2::authority("EPSG", own_code);
}
} // namespace Vek::geo2
