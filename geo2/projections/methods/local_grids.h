// Local and engineering grids: a plane similarity with separate x and y scales, a rotation and a vertical
// scale and offset between projected (global) and site (local) coordinates, defined from reference points,
// from an origin with scales and a rotation, or value by value.
#pragma once

#include "geo2/operations/transforms/transform.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

namespace Vek::geo2
{
enum class local_grid_mode : int32_t
{
    none = 0,
    one_point = 1,
    two_points = 2,
    p6_right = 11,
    p6_left = 12
};

// A first and second value: the azimuths of the y and x axes, or the rotations between them.
using value_pair = std::array<double, 2>;

class local_grid_base : public transform
{
public:
    void define_two_points(const point3& local_1, const point3& local_2, const point3& global_1,
                           const point3& global_2);
    void define_one_point(const point3& local, const point3& global, const point3& local_scales_value,
                          const point3& global_scales_value, double local_azimuth, double global_azimuth);
    void define_origin_scales(const point3& global_origin, const point3& scales, double rotation_value);
    void define_origin_scale(const point3& global_origin, double scale, double rotation_value);
    // Derives the combined scales, the rotation and the vertical offset from the reference values of the
    // mode (a mode other than 0 replaces the stored one), then runs update.
    void recompute(local_grid_mode mode_value);
    // Normalises the combined scales and takes the sine and cosine of the rotation.
    void update();

    // Near-zero x and z become 1, a near-zero y takes x, so the reverse never divides by zero.
    static point3 normalised(const point3& scales);
    double rotation_angle() const { return std::min(rotation[0], rotation[1]); }

    point3 local_point_1{0, 0, 0};
    point3 local_point_2{0, 0, 0};
    point3 global_point_1{0, 0, 0};
    point3 global_point_2{0, 0, 0};
    point3 local_scales{1, 1, 1};
    point3 global_scales{1, 1, 1};
    point3 combined_scales{1, 1, 1};
    value_pair local_azimuths{0, 0};
    value_pair global_azimuths{0, 0};
    value_pair rotation{0, 0};
    double vertical_offset = 0.0;
    local_grid_mode mode = local_grid_mode::none;

protected:
    local_grid_base() = default;
    local_grid_base(const local_grid_base& other) : transform(other) { copy_values(other); }

public:
    // Every value, the sine and cosine included: how one direction hands its definition to the other.
    local_grid_base& operator=(const local_grid_base& other)
    {
        copy_values(other);
        return *this;
    }

protected:
    point3 to_local(const point3& global) const;
    point3 to_global(const point3& local) const;

private:
    void copy_values(const local_grid_base& other);
    void set_vertical_offset();

    double sin_rotation = 0.0;
    double cos_rotation = 1.0;
};

// Global to local, or (REVERSE) local to global, under the class's own name, code sign and tag.
template <bool REVERSE, class SELF, class OTHER> class local_grid_direction : public local_grid_base
{
public:
    point3 apply(const point3& input) const override { return REVERSE ? to_global(input) : to_local(input); }
    std::unique_ptr<transform> clone() const override
    {
        return std::make_unique<SELF>(static_cast<const SELF&>(*this));
    }
    std::unique_ptr<transform> inverse() const override
    {
        auto other = std::make_unique<OTHER>();
        static_cast<local_grid_base&>(*other) = *this;
        other->update();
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
    engineering_grid() = default;
    engineering_grid(const engineering_grid& other) : local_grid_direction(other) { update(); }
    engineering_grid& operator=(const engineering_grid&) = default;
    std::string method_name() const override { return "Engineering Grid"; }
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
    std::string method_name() const override { return "Engineering Grid"; }
    uint32_t tag() const override { return make_tag("reng"); }
};

class local_grid : public local_grid_direction<false, local_grid, reverse_local_grid>
{
public:
    local_grid() = default;
    local_grid(const local_grid& other) : local_grid_direction(other) { update(); }
    local_grid& operator=(const local_grid&) = default;
    std::string method_name() const override { return "Local Grid"; }
    uint32_t tag() const override { return make_tag("floc"); }
};

class reverse_local_grid : public local_grid_direction<true, reverse_local_grid, local_grid>
{
public:
    reverse_local_grid() = default;
    reverse_local_grid(const reverse_local_grid& other) : local_grid_direction(other) { update(); }
    reverse_local_grid& operator=(const reverse_local_grid&) = default;
    std::string method_name() const override { return "Local Grid"; }
    uint32_t tag() const override { return make_tag("rloc"); }
};
} // namespace Vek::geo2
