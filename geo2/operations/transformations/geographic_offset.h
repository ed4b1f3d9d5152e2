// Constant offsets added to longitude, latitude and height (radians, metres): the Geographic2D and
// Geographic3D offset methods.
#pragma once

#include "geo2/operations/transforms/transform.h"

namespace Vek::geo2
{
class geographic_offset : public transform
{
public:
    geographic_offset(double longitude, double latitude, double height)
        : longitude_offset(longitude), latitude_offset(latitude), height_offset(height)
    {
    }

    point3 apply(const point3& input) const override
    {
        return {input[0] + longitude_offset, input[1] + latitude_offset, input[2] + height_offset};
    }
    std::unique_ptr<transform> clone() const override { return std::make_unique<geographic_offset>(*this); }
    // The sign bits flipped: a zero offset becomes -0.
    std::unique_ptr<transform> inverse() const override
    {
        return std::make_unique<geographic_offset>(-longitude_offset, -latitude_offset, -height_offset);
    }
    coordinate_type_t source_type() const override { return coordinate_type::geographic_radians; }
    coordinate_type_t target_type() const override { return coordinate_type::geographic_radians; }
    // A height offset of exactly 0 is the two-dimensional method.
    int32_t method_code() const override { return height_offset == 0.0 ? 9619 : 9660; }
    std::string method_name() const override
    {
        return height_offset == 0.0 ? "Geographic2D Offsets" : "Geographic3D Offsets";
    }
    uint32_t tag() const override { return make_tag("goff"); }

    double longitude_offset;
    double latitude_offset;
    double height_offset;
};
} // namespace Vek::geo2
