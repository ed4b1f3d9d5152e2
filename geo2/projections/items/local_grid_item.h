// The definition half of a local or engineering grid: reference points in both systems, scales, azimuths,
// the rotation and vertical offset the grid uses, and the mode that says how those were derived, each
// addressed by a local grid parameter id.
#pragma once

#include "geo2/items/methods/geodetic_method_item.h"
#include "geo2/items/methods/parameter_item.h"
#include "geo2/operations/positions/coordinate_types.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace Vek::geo2
{
enum class local_grid_parameter_id_t : int32_t
{
    name,
    status,
    authority_name,
    authority_code,
    method_authority_name,
    method_authority_code,
    unused_6,
    unused_7,
    local_x_1,
    local_y_1,
    local_z_1,
    local_x_2,
    local_y_2,
    local_z_2,
    local_scale_x,
    local_scale_y,
    local_scale,
    local_azimuth_1,
    local_azimuth_2,
    local_azimuth,
    global_x_1,
    global_y_1,
    global_z_1,
    global_x_2,
    global_y_2,
    global_z_2,
    global_scale_x,
    global_scale_y,
    global_scale,
    global_azimuth_1,
    global_azimuth_2,
    global_azimuth,
    combined_scale_x,
    combined_scale_y,
    combined_scale,
    rotation_1,
    rotation_2,
    rotation,
    extra_scale_1,
    extra_scale_2,
    extra_scale,
    vertical_offset,
    length_unit_name,
    length_unit_factor,
    angle_unit_name,
    angle_unit_factor,
    scale_unit_name,
    scale_unit_factor,
    extra_length,
    mode,
    count
};

enum class local_grid_mode : int32_t
{
    none = 0,
    one_point = 1,
    two_points = 2,
    p6_right = 11,
    p6_left = 12
};

// "ONE POINT", "TWO POINTS", "P6 RIGHT", "P6 LEFT", and "default" for any other value.
std::string local_grid_mode_text(local_grid_mode value);

// A first and second value: the azimuths of the y and x axes, the rotations between them, or two scales.
using value_pair = std::array<double, 2>;

class local_grid_item : public geodetic_method_item, public parameter_item<local_grid_parameter_id_t>
{
public:
    using parameter_id = local_grid_parameter_id_t;

    // Near-zero x and z become 1, a near-zero y takes x, so the reverse never divides by zero.
    static point3 normalised(const point3& scales);
    // The single reading of a scale triple: the root mean square of its normalised x and y.
    static double one_value(const point3& scales);
    static double one_value(const value_pair& pair) { return std::min(pair[0], pair[1]); }
    // The pair an azimuth gives its two axes: the x axis a quarter turn from the y axis.
    static value_pair azimuth_pair(double azimuth);

    // Every value, the units and the area compared exactly or by unit equivalence, the mode last.
    bool operator==(const local_grid_item& other) const;

    // Derives the combined scales, the rotation and the vertical offset from the reference values of the
    // mode (a mode other than none replaces the stored one), then runs update.
    virtual void recompute(local_grid_mode mode_value);

    double value(parameter_id id) const override;
    void set_value(parameter_id id, double number, bool announce) override;
    void set_text(parameter_id id, const std::string& text, bool announce) override;
    bool has_value(parameter_id id) const override;
    std::string text(parameter_id id) const override;
    int32_t kind(parameter_id id) const override;
    bool affects(parameter_id id) const override;

    // The stored method name, else the grid's own.
    std::string method_name() const override;
    // The stored method authority when it has a name and a code, else "EPSG" with the grid's code.
    geo2::authority method_authority() const override;
    void set_default_area() override;
    void apply_coordinate_type_units() override {}

    void set_local_point_1(const point3& p, bool announce);
    void set_local_point_2(const point3& p, bool announce);
    void set_global_point_1(const point3& p, bool announce);
    void set_global_point_2(const point3& p, bool announce);
    // Triples are stored normalised; the single-value forms store (value, value, 1) as given.
    void set_local_scales(const point3& scales, bool announce);
    void set_local_scale(double scale, bool announce);
    void set_global_scales(const point3& scales, bool announce);
    void set_global_scale(double scale, bool announce);
    // The combined scales become the local ones too, and the global scales 1.
    void set_combined_scales(const point3& scales, bool announce);
    void set_combined_scale(double scale, bool announce);
    // The single-value forms take the azimuth of the y axis and derive the x axis's.
    void set_local_azimuths(const value_pair& pair, bool announce);
    void set_local_azimuth(double azimuth, bool announce);
    void set_global_azimuths(const value_pair& pair, bool announce);
    void set_global_azimuth(double azimuth, bool announce);
    void set_rotations(const value_pair& pair, bool announce);
    // Local axes at north and east, global axes turned by the angle, both rotations the angle.
    void set_rotation(double angle, bool announce);
    void set_extra_scales(const value_pair& pair, bool announce);
    void set_extra_scale(double scale, bool announce);
    // Also moves local point 1 to that height and global point 1 to height 0.
    void set_vertical_offset(double offset, bool announce);
    void set_extra_length(double length, bool announce);
    void set_mode(local_grid_mode value, bool announce);

    double local_scale() const { return one_value(local_scales); }
    double global_scale() const { return one_value(global_scales); }
    double combined_scale() const { return one_value(combined_scales); }
    double local_azimuth() const { return one_value(local_azimuths); }
    double global_azimuth() const { return one_value(global_azimuths); }
    // The rotation the grid turns by: the smaller of the two.
    double rotation_angle() const { return one_value(rotation); }
    double extra_scale() const { return one_value(extra_scales); }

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
    value_pair extra_scales{0, 0};
    double vertical_offset = 0.0;
    double extra_length = 0.0;
    local_grid_mode mode = local_grid_mode::none;

protected:
    local_grid_item();
    local_grid_item(const local_grid_item&) = default;
    // Runs update once the values are in.
    local_grid_item& operator=(const local_grid_item& other);

    // What a grid reports of itself where no method is stored.
    virtual std::string own_method_name() const { return {}; }
    virtual int32_t own_method_code() const { return 0; }
    // The height offset that carries local point 1's height onto global point 1's.
    void derive_vertical_offset();

private:
    // Marks every id; when announcing and any of them is announced, reports a change of the highest.
    void mark_ids(std::initializer_list<parameter_id> ids, bool announce);
};
} // namespace Vek::geo2
