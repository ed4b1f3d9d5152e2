/*
 * Folds one target into another: attributes are overwritten by id in either mode, while identity,
 * position and further fields move only without keepHeader.
 */
#include "obs/targets/CTarget.h"

#include <algorithm>

namespace Vek::Target
{
void CTarget::Merge(const CTarget& other, bool keepHeader)
{
    if (!keepHeader)
    {
        id = other.id;
        kind = other.kind;
        x = other.x;
        y = other.y;
        std::copy(std::begin(other.further), std::end(other.further), further);
    }
    for (const auto& [attribute, value] : other.attributes.Values())
        attributes.Set(attribute, value);
}
} // namespace Vek::Target
