// The pure mathematical step: maps one point to another, knows its inverse, the coordinate types it reads
// and writes and its method code, name and four-character tag.
#pragma once

#include "geo2/operations/positions/coordinate_types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>

namespace Vek::geo2
{
// A four-character code whose bytes read from most to least significant.
constexpr uint32_t make_tag(const char (&code)[5])
{
    return (static_cast<uint32_t>(static_cast<unsigned char>(code[0])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(code[1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(code[2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(code[3]));
}

class transform
{
public:
    virtual ~transform() = default;

    virtual point3 apply(const point3& input) const = 0;
    virtual std::unique_ptr<transform> clone() const = 0;
    virtual std::unique_ptr<transform> inverse() const = 0;
    virtual coordinate_type_t source_type() const { return 0; }
    virtual coordinate_type_t target_type() const { return 0; }
    virtual const std::type_info& type_info() const { return typeid(*this); }
    // Negated for the reverse direction.
    virtual int32_t method_code() const { return 0; }
    virtual std::string method_name() const { return {}; }
    virtual uint32_t tag() const { return make_tag("null"); }

protected:
    transform() = default;
    transform(const transform&) = default;
    transform& operator=(const transform&) = default;
};

class identity : public transform
{
public:
    point3 apply(const point3& input) const override { return input; }
    std::unique_ptr<transform> clone() const override { return std::make_unique<identity>(); }
    std::unique_ptr<transform> inverse() const override { return std::make_unique<identity>(); }
    uint32_t tag() const override { return make_tag("iden"); }
};
} // namespace Vek::geo2
