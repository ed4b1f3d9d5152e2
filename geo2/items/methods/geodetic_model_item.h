// The common base of model definitions (geoid and shift models): name, status, authority, method, the
// two units of the model and its area of use.
#pragma once

#include "geo2/items/bases/area_item.h"
#include "geo2/items/bases/item_bases.h"
#include "geo2/items/methods/method_item.h"
#include "geo2/items/methods/model_units_item.h"

#include <string>

namespace Vek::geo2
{
class geodetic_model_item : public authorized_status_item,
                            public method_item,
                            public model_units_item,
                            public area_item
{
public:
    explicit geodetic_model_item(std::string name_text = {}) : authorized_status_item(std::move(name_text)) {}
    geodetic_model_item(const geodetic_model_item&) = default;
    geodetic_model_item(geodetic_model_item&&) noexcept = default;
    geodetic_model_item& operator=(const geodetic_model_item&) = default;
    geodetic_model_item& operator=(geodetic_model_item&&) noexcept = default;
};
} // namespace Vek::geo2
