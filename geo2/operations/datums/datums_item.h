// The three references a vertical or engineering datum carries; the third names the vertical
// transformation that leads from the geodetic datum to the datum.
#pragma once

#include "geo2/items/bases/item_bases.h"

#include <array>

namespace Vek::geo2
{
class datums_item
{
public:
    virtual ~datums_item() = default;

    authorized_index_item& transformation_reference() { return references[2]; }
    const authorized_index_item& transformation_reference() const { return references[2]; }

    std::array<authorized_index_item, 3> references{};
};
} // namespace Vek::geo2
