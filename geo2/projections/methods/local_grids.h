// Local and engineering grids: a plane similarity with separate x and y scales, a rotation and a vertical
// scale and offset between projected (global) and site (local) coordinates, defined from reference points,
// from an origin with scales and a rotation, or value by value.
#pragma once

#include "geo2/projections/base/map_projection.h"
#include "geo2/projections/items/local_grid_item.h"

#include <memory>
#include <string>

namespace Vek::geo2
{
// The transform side and the definition side of a grid in one object.
class local_grid_base : public projection_transform, public local_grid_item
{
public:
    // The transform's fixed name; the stored one is the item's.
    using projection_transform::method_name;
    std::string stored_method_name() const { return local_grid_item::method_name(); }

    void define_two_points(const point3& local_1, const point3& local_2, const point3& global_1,
                           const point3& global_2);
    void define_one_point(const point3& local, const point3& global, const point3& local_scales_value,
                          const point3& global_scales_value, double local_azimuth, double global_azimuth);
    void define_origin_scales(const point3& global_origin, const point3& scales, double rotation_value);
    void define_origin_scale(const point3& global_origin, double scale, double rotation_value);
    // Normalises the combined scales and takes the sine and cosine of the rotation.
    void update() override;

    // Every value, the sine and cosine included: how one direction hands its definition to the other.
    local_grid_base& operator=(const local_grid_base& other)
    {
        local_grid_item::operator=(other);
        return *this;
    }

    // A default grid, defined by one of the four define operations.
    local_grid_base() = default;
    local_grid_base(const point3& local_1, const point3& local_2, const point3& global_1,
                    const point3& global_2)
    {
        define_two_points(local_1, local_2, global_1, global_2);
    }
    local_grid_base(const point3& local, const point3& global, const point3& local_scales_value,
                    const point3& global_scales_value, double local_azimuth, double global_azimuth)
    {
        define_one_point(local, global, local_scales_value, global_scales_value, local_azimuth,
                         global_azimuth);
    }
    local_grid_base(const point3& global_origin, const point3& scales, double rotation_value)
    {
        define_origin_scales(global_origin, scales, rotation_value);
    }
    local_grid_base(const point3& global_origin, double scale, double rotation_value)
    {
        define_origin_scale(global_origin, scale, rotation_value);
    }

protected:
    local_grid_base(const local_grid_base&) = default;

    std::string own_method_name() const override { return fixed_method_name(); }
    int32_t own_method_code() const override { return method_code(); }
    point3 to_local(const point3& global) const;
    point3 to_global(const point3& local) const;

private:
    double sin_rotation = 0.0;
    double cos_rotation = 1.0;
};

// Global to local, or (REVERSE) local to global, under the class's own name, code sign and tag.
template <bool REVERSE, class SELF, class OTHER> class local_grid_direction : public local_grid_base
{
public:
    using local_grid_base::local_grid_base;
    point3 apply(const point3& input) const override { return REVERSE ? to_global(input) : to_local(input); }
    std::unique_ptr<transform> clone() const override
    {
        return std::make_unique<SELF>(static_cast<const SELF&>(*this));
    }
    std::unique_ptr<transform> inverse() const override
    {
        auto other = std::make_unique<OTHER>();
        static_cast<local_grid_base&>(*other) = *this;
        return other;
    }
    coordinate_type_t source_type() const override
    {
        return REVERSE ? coordinate_type::engineering_metres : coordinate_type::projected_metres;
    }
    coordinate_type_t target_type() const override
    {
        return REVERSE ? coordinate_type::projected_metres : coordinate_type::engineering_metres;
    }
    int32_t method_code() const override { return REVERSE ? -9621 : 9621; }
};

class engineering_grid;
class reverse_engineering_grid;
class local_grid;
class reverse_local_grid;

class engineering_grid : public local_grid_direction<false, engineering_grid, reverse_engineering_grid>
{
public:
    using local_grid_direction::local_grid_direction;
    engineering_grid() = default;
    engineering_grid(const engineering_grid& other) : local_grid_direction(other) { update(); }
    engineering_grid& operator=(const engineering_grid&) = default;
    std::string fixed_method_name() const override { return "Engineering Grid"; }
    uint32_t tag() const override { return make_tag("feng"); }
};

class reverse_engineering_grid : public local_grid_direction<true, reverse_engineering_grid, engineering_grid>
{
public:
    reverse_engineering_grid() = default;
    reverse_engineering_grid(const reverse_engineering_grid& other) : local_grid_direction(other)
    {
        update();
    }
    reverse_engineering_grid& operator=(const reverse_engineering_grid&) = default;
    std::string fixed_method_name() const override { return "Engineering Grid"; }
    uint32_t tag() const override { return make_tag("reng"); }
};

class local_grid : public local_grid_direction<false, local_grid, reverse_local_grid>
{
public:
    using local_grid_direction::local_grid_direction;
    local_grid() = default;
    local_grid(const local_grid& other) : local_grid_direction(other) { update(); }
    local_grid& operator=(const local_grid&) = default;
    std::string fixed_method_name() const override { return "Local Grid"; }
    uint32_t tag() const override { return make_tag("floc"); }
};

class reverse_local_grid : public local_grid_direction<true, reverse_local_grid, local_grid>
{
public:
    reverse_local_grid() = default;
    reverse_local_grid(const reverse_local_grid& other) : local_grid_direction(other) { update(); }
    reverse_local_grid& operator=(const reverse_local_grid&) = default;
    std::string fixed_method_name() const override { return "Local Grid"; }
    uint32_t tag() const override { return make_tag("rloc"); }
};
} // namespace Vek::geo2
