// The reverse of a map projection: the same definition, converting from the grid back to the ellipsoid
// through the forward class's reverse_apply, whose answer beyond a pole, or that the forward does not take
// back to the grid point, is refused.
#pragma once

#include "geo2/projections/base/map_projection.h"

#include <memory>

namespace Vek::geo2
{
template <class FORWARD> class reverse_projection : public FORWARD
{
public:
    using FORWARD::FORWARD;
    explicit reverse_projection(const FORWARD& forward) : FORWARD(forward) {}

    point3 apply(const point3& input) const override
    {
        return this->confirmed_answer(map_projection::checked_geographic(this->reverse_apply(input), input),
                                      input, [this](const point3& answer) { return FORWARD::apply(answer); });
    }
    std::unique_ptr<transform> inverse() const override
    {
        return std::make_unique<FORWARD>(static_cast<const FORWARD&>(*this));
    }
    coordinate_type_t source_type() const override { return coordinate_type::projected_metres; }
    coordinate_type_t target_type() const override { return coordinate_type::geographic_radians; }
    int32_t method_code() const override { return -FORWARD::method_code(); }
    uint32_t tag() const override { return (FORWARD::tag() & 0x00FFFFFFu) | (uint32_t{'r'} << 24); }
};
} // namespace Vek::geo2
