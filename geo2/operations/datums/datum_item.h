// The identity of a datum (name, index, authority and code), shared by the geodetic, vertical and
// engineering datums.
#pragma once

#include "geo2/items/bases/item_bases.h"

#include <string>

namespace Vek::geo2
{
class datum_item
{
public:
    explicit datum_item(std::string name_text = {});
    datum_item(const datum_item&) = default;
    datum_item& operator=(const datum_item&) = default;
    virtual ~datum_item() = default;

    // A code text that is not a decimal number gives -1.
    void set_authority(const std::string& authority_name, const std::string& code_text);
    void set_name(const std::string& text) { identity.name = text; }

    authorized_index_item identity;
};
} // namespace Vek::geo2
