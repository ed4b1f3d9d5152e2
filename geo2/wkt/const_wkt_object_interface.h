// The queries that the mutable WKT tree and the read-only WKT document both answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Vek::geo2::wkt
{

class const_wkt_object_interface
{
public:
    virtual ~const_wkt_object_interface() = default;

    // Value 0; "" without values.
    virtual std::string name() const = 0;
    virtual bool is_keyword(std::string_view text) const = 0;
    // Whether the node only groups top-level objects.
    virtual bool is_container() const = 0;
    virtual size_t value_count() const = 0;
    virtual bool has_value(std::string_view text) const = 0;
    // Leading integer of the value; 0 without one, out of range or when it does not fit.
    virtual int32_t int_value(size_t index) const = 0;
    // Leading number of the value; 0 without one or out of range.
    virtual double double_value(size_t index) const = 0;
    // The value's text; "" out of range.
    virtual std::string value(size_t index) const = 0;
    virtual size_t child_count() const = 0;
    virtual const const_wkt_object_interface* first_child() const = 0;
    // This node or the first node of its subtree in pre-order with the keyword.
    virtual const const_wkt_object_interface* find(std::string_view keyword) const = 0;
    virtual const const_wkt_object_interface* find_named(std::string_view keyword,
                                                         std::string_view name) const = 0;
    // The first direct child with the keyword.
    virtual const const_wkt_object_interface* child(std::string_view keyword) const = 0;
    virtual const const_wkt_object_interface* child_with_value(std::string_view keyword,
                                                               std::string_view text) const = 0;

protected:
    const_wkt_object_interface() = default;
    const_wkt_object_interface(const const_wkt_object_interface&) = default;
    const_wkt_object_interface& operator=(const const_wkt_object_interface&) = default;
};

} // namespace Vek::geo2::wkt
