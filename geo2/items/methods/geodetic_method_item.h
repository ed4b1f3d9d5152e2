// The base of every item that stands for a computation method (a datum transformation, a map projection, a
// local grid): a named, coded item with a status, the method it follows, the three units of its parameters
// and its area of use.
#pragma once

#include "geo2/items/bases/area_item.h"
#include "geo2/items/bases/item_bases.h"
#include "geo2/items/methods/method_item.h"
#include "geo2/items/methods/method_units_item.h"

#include <string>

namespace Vek::geo2
{
class geodetic_method_item : public authorized_status_item,
                             public method_item,
                             public method_units_item,
                             public area_item
{
public:
    // The three units start unnamed, with factor 1 and no kind: the concrete method sets its own.
    explicit geodetic_method_item(std::string name_text = {});
    geodetic_method_item(const geodetic_method_item&) = default;
    geodetic_method_item(geodetic_method_item&&) noexcept = default;
    // A unit's kind is overwritten only by a known kind.
    geodetic_method_item& operator=(const geodetic_method_item&) = default;
    geodetic_method_item& operator=(geodetic_method_item&&) noexcept = default;
};
} // namespace Vek::geo2
