#include "geo2/projections/methods/local_grids.h"

#include <cmath>
#include <numbers>

namespace Vek::geo2
{
namespace
{
constexpr double near_zero = 2.220446049250313e-16;
// Shorter baselines or height differences set no scale and no rotation.
constexpr double shortest_baseline = 1e-4;
constexpr double quarter_turn = std::numbers::pi / 2.0;

value_pair azimuth_pair(double azimuth)
{
    return {azimuth + quarter_turn, azimuth};
}
} // namespace

point3 local_grid_base::normalised(const point3& scales)
{
    point3 n = scales;
    if (std::fabs(n[0]) <= near_zero)
        n[0] = 1.0;
    if (std::fabs(n[1]) <= near_zero)
        n[1] = n[0];
    if (std::fabs(n[2]) <= near_zero)
        n[2] = 1.0;
    return n;
}

void local_grid_base::copy_values(const local_grid_base& other)
{
    local_point_1 = other.local_point_1;
    local_point_2 = other.local_point_2;
    global_point_1 = other.global_point_1;
    global_point_2 = other.global_point_2;
    local_scales = other.local_scales;
    global_scales = other.global_scales;
    combined_scales = other.combined_scales;
    local_azimuths = other.local_azimuths;
    global_azimuths = other.global_azimuths;
    rotation = other.rotation;
    vertical_offset = other.vertical_offset;
    mode = other.mode;
    sin_rotation = other.sin_rotation;
    cos_rotation = other.cos_rotation;
}

void local_grid_base::define_two_points(const point3& local_1, const point3& local_2, const point3& global_1,
                                        const point3& global_2)
{
    mode = local_grid_mode::two_points;
    local_point_1 = local_1;
    local_point_2 = local_2;
    global_point_1 = global_1;
    global_point_2 = global_2;
    recompute(local_grid_mode::none);
}

void local_grid_base::define_one_point(const point3& local, const point3& global,
                                       const point3& local_scales_value, const point3& global_scales_value,
                                       double local_azimuth, double global_azimuth)
{
    mode = local_grid_mode::one_point;
    local_point_1 = local;
    global_point_1 = global;
    local_scales = normalised(local_scales_value);
    global_scales = normalised(global_scales_value);
    local_azimuths = azimuth_pair(local_azimuth);
    global_azimuths = azimuth_pair(global_azimuth);
    recompute(local_grid_mode::none);
}

void local_grid_base::define_origin_scales(const point3& global_origin, const point3& scales,
                                           double rotation_value)
{
    global_point_1 = global_origin;
    local_scales = scales;
    combined_scales = scales;
    global_scales = {1, 1, 1};
    global_azimuths = azimuth_pair(rotation_value);
    rotation = {global_azimuths[0] - local_azimuths[0], global_azimuths[1] - local_azimuths[1]};
    set_vertical_offset();
    update();
}

void local_grid_base::define_origin_scale(const point3& global_origin, double scale, double rotation_value)
{
    global_point_1 = global_origin;
    local_scales = {scale, scale, 1};
    combined_scales = local_scales;
    global_scales = {1, 1, 1};
    local_azimuths = azimuth_pair(0.0);
    global_azimuths = azimuth_pair(rotation_value);
    rotation = {rotation_value, rotation_value};
    set_vertical_offset();
    update();
}

void local_grid_base::set_vertical_offset()
{
    vertical_offset = global_point_1[2] - combined_scales[2] * local_point_1[2];
}

void local_grid_base::recompute(local_grid_mode mode_value)
{
    if (mode_value != local_grid_mode::none)
        mode = mode_value;
    if (mode == local_grid_mode::one_point)
    {
        for (size_t axis = 0; axis < 3; ++axis)
            combined_scales[axis] = local_scales[axis] / global_scales[axis];
        rotation = {global_azimuths[0] - local_azimuths[0], global_azimuths[1] - local_azimuths[1]};
    }
    else if (mode == local_grid_mode::two_points)
    {
        const double lx = local_point_2[0] - local_point_1[0], ly = local_point_2[1] - local_point_1[1];
        const double gx = global_point_2[0] - global_point_1[0], gy = global_point_2[1] - global_point_1[1];
        const double local_length = std::hypot(lx, ly), global_length = std::hypot(gx, gy);
        if (local_length < shortest_baseline || global_length < shortest_baseline)
        {
            combined_scales[0] = combined_scales[1] = 1.0;
            rotation = {0.0, 0.0};
        }
        else
        {
            combined_scales[0] = combined_scales[1] = local_length / global_length;
            const double turn = std::atan2(gx, gy) - std::atan2(lx, ly);
            rotation = {turn, turn};
        }
        const double local_dz = local_point_2[2] - local_point_1[2];
        const double global_dz = global_point_2[2] - global_point_1[2];
        combined_scales[2] =
            std::fabs(local_dz) < shortest_baseline || std::fabs(global_dz) < shortest_baseline
                ? 1.0
                : local_dz / global_dz;
    }
    if (mode == local_grid_mode::one_point || mode == local_grid_mode::two_points)
        set_vertical_offset();
    update();
}

void local_grid_base::update()
{
    combined_scales = normalised(combined_scales);
    sin_rotation = std::sin(rotation_angle());
    cos_rotation = std::cos(rotation_angle());
}

point3 local_grid_base::to_local(const point3& global) const
{
    const double u = global[0] - global_point_1[0], v = global[1] - global_point_1[1];
    return {combined_scales[0] * (cos_rotation * u - sin_rotation * v) + local_point_1[0],
            combined_scales[1] * (sin_rotation * u + cos_rotation * v) + local_point_1[1],
            combined_scales[2] * (global[2] - global_point_1[2]) + local_point_1[2]};
}

point3 local_grid_base::to_global(const point3& local) const
{
    const double u = (local[0] - local_point_1[0]) / combined_scales[0];
    const double v = (local[1] - local_point_1[1]) / combined_scales[1];
    return {cos_rotation * u + sin_rotation * v + global_point_1[0],
            cos_rotation * v - sin_rotation * u + global_point_1[1],
            (local[2] - local_point_1[2]) / combined_scales[2] + global_point_1[2]};
}
} // namespace Vek::geo2
