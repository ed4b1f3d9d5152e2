#include "geo2/items/methods/method_item.h"

namespace Vek::geo2
{
bool method_item::operator==(const method_item& other) const
{
    return method.alias == other.method.alias && method.name == other.method.name &&
           method.authority.code == other.method.authority.code &&
           method.authority.name == other.method.authority.name;
}
} // namespace Vek::geo2
