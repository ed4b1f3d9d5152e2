// A mix-in holding the method a transformation, projection, local grid or grid model follows: name,
// alias, authority and code.
#pragma once

#include "geo2/items/bases/item_bases.h"

#include <cstdint>
#include <string>

namespace Vek::geo2
{
class method_item
{
public:
    virtual ~method_item() = default;

    virtual std::string method_name() const { return method.name; }
    virtual std::string method_alias() const { return method.alias; }
    virtual geo2::authority method_authority() const { return method.authority; }
    void set_method_authority(const geo2::authority& value) { method.authority = value; }

    // Names, aliases, codes and authority names all equal, as exact texts.
    bool operator==(const method_item& other) const;

    authorized_alias_item method;

protected:
    // The stored method name, else the owner's own.
    std::string stored_name_or(const std::string& own_name) const
    {
        return method.name.empty() ? own_name : method.name;
    }
    // The stored authority when it has a name and a code, else "EPSG" with the owner's own code.
    geo2::authority stored_authority_or(int32_t own_code) const;

    method_item() = default;
    method_item(const method_item&) = default;
    method_item(method_item&&) noexcept = default;
    method_item& operator=(const method_item&) = default;
    method_item& operator=(method_item&&) noexcept = default;
};
} // namespace Vek::geo2
