/*
 * Turns reference points, scales and azimuths into one similarity and carries points through it in
 * both directions. The define operations first store all their inputs and only then derive the
 * rest, so nothing is worked out from a half-changed definition. update() caches the sine and
 * cosine that to_local() and to_global() read, so it must follow a change of rotation.
 */
#include "geo2/projections/methods/local_grids.h"

#include <cmath>

namespace Vek::geo2
{
void local_grid_base::define_two_points(const point3& local_1, const point3& local_2, const point3& global_1,
                                        const point3& global_2)
{
    set_mode(local_grid_mode::two_points, false);
    set_local_point_1(local_1, false);
    set_local_point_2(local_2, false);
    set_global_point_1(global_1, false);
    set_global_point_2(global_2, false);
    recompute(local_grid_mode::none);
}

void local_grid_base::define_one_point(const point3& local, const point3& global,
                                       const point3& local_scales_value, const point3& global_scales_value,
                                       double local_azimuth, double global_azimuth)
{
    set_mode(local_grid_mode::one_point, false);
    set_local_point_1(local, false);
    set_global_point_1(global, false);
    set_local_scales(local_scales_value, false);
    set_global_scales(global_scales_value, false);
    set_local_azimuth(local_azimuth, false);
    set_global_azimuth(global_azimuth, false);
    recompute(local_grid_mode::none);
}

void local_grid_base::define_origin_scales(const point3& global_origin, const point3& scales,
                                           double rotation_value)
{
    set_global_point_1(global_origin, false);
    set_combined_scales(scales, false);
    set_global_azimuth(rotation_value, false);
    // Each rotation is global minus local azimuth, such as 0.3 - 0.1 = 0.2. The local azimuths are
    // not set here, so those already held count.
    set_rotations({global_azimuths[0] - local_azimuths[0], global_azimuths[1] - local_azimuths[1]}, false);
    derive_vertical_offset();
    update();
}

void local_grid_base::define_origin_scale(const point3& global_origin, double scale, double rotation_value)
{
    set_global_point_1(global_origin, false);
    set_combined_scale(scale, false);
    set_rotation(rotation_value, false);
    derive_vertical_offset();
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
    // Rotates first, then scales along the local axes. With sine 1, cosine 0 and scales 2 and 3,
    // an offset of (10, 0) becomes (0, 30).
    const double u = global[0] - global_point_1[0], v = global[1] - global_point_1[1];
    return {combined_scales[0] * (cos_rotation * u - sin_rotation * v) + local_point_1[0],
            combined_scales[1] * (sin_rotation * u + cos_rotation * v) + local_point_1[1],
            combined_scales[2] * (global[2] - global_point_1[2]) + local_point_1[2]};
}

point3 local_grid_base::to_global(const point3& local) const
{
    // Undoes the steps backwards: scales come off before the rotation, as x and y may differ. (0,
    // 30) gives u = 0, v = 10, then (10, 0). No scale may be zero.
    const double u = (local[0] - local_point_1[0]) / combined_scales[0];
    const double v = (local[1] - local_point_1[1]) / combined_scales[1];
    return {cos_rotation * u + sin_rotation * v + global_point_1[0],
            cos_rotation * v - sin_rotation * u + global_point_1[1],
            (local[2] - local_point_1[2]) / combined_scales[2] + global_point_1[2]};
}
} // namespace Vek::geo2
