/*
 * Stores the reference points, scales, azimuths and offsets of a local grid and turns them into
 * the combined scales, rotation and vertical offset. Numbers and text arrive by parameter id:
 * set_text parses and hands on to set_value, which picks the typed setter, and that setter stores
 * the value and marks the ids it touched. The setters derive little themselves; recompute reads
 * the reference values the mode calls for, overwrites the derived fields and ends with update. Id
 * lookups lean on the declaration order of the parameter enum, where related ids stand in unbroken
 * runs.
 */
#include "geo2/projections/items/local_grid_item.h"

#include "core/text/NumberConversions.h"
#include "geo2/items/bases/geodetic_item.h"

#include <cmath>
#include <numbers>

namespace Vek::geo2
{
namespace
{
using id_t = local_grid_parameter_id_t;

// The spacing of doubles at 1, used as an absolute limit: a scale of 1e-10 is tiny but still
// counts as a real scale.
constexpr double near_zero = 2.220446049250313e-16;
// Shorter baselines or height differences set no scale and no rotation.
constexpr double shortest_baseline = 1e-4;

// Both ends are included. The test compares enum order, so an id inserted into or moved out of a
// run changes what every range check here accepts.
bool between(id_t id, id_t first, id_t last)
{
    return id >= first && id <= last;
}

// The position (0, 1 or 2) of an id within its run of three.
size_t offset_in(id_t id, id_t first)
{
    // The caller must have checked the range first: an id before the first would give a negative
    // number, which becomes a huge index. For example local_y_2 is 12 and local_x_2 is 11, which
    // gives 1, the y component.
    return static_cast<size_t>(static_cast<int32_t>(id) - static_cast<int32_t>(first));
}

// Subtracts position by position without wrapping, so a difference of angles can lie outside one
// half turn.
value_pair difference(const value_pair& minuend, const value_pair& subtrahend)
{
    return {minuend[0] - subtrahend[0], minuend[1] - subtrahend[1]};
}
} // namespace

std::string local_grid_mode_text(local_grid_mode value)
{
    switch (value)
    {
    case local_grid_mode::one_point:
        return "ONE POINT";
    case local_grid_mode::two_points:
        return "TWO POINTS";
    case local_grid_mode::p6_right:
        return "P6 RIGHT";
    case local_grid_mode::p6_left:
        return "P6 LEFT";
    default:
        return "default";
    }
}

// The units set here label the item; they do not convert its fields. Stored angles are radians, as
// azimuth_pair adds a quarter turn as pi/2, even though the angle unit starts as degree.
local_grid_item::local_grid_item()
{
    length_unit = unit_of_measure_meter();
    angle_unit = unit_of_measure_degree();
    scale_unit = unit_of_measure_unity();
    apply_world_area();
}

// Written out by hand, so a new field must be added here and in operator== or assignment will
// silently leave the old value in place. The defaulted copy constructor picks up new fields by
// itself but does not run update.
local_grid_item& local_grid_item::operator=(const local_grid_item& other)
{
    if (this == &other)
        return *this;
    geodetic_method_item::operator=(other);
    parameter_item::operator=(other);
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
    extra_scales = other.extra_scales;
    vertical_offset = other.vertical_offset;
    extra_length = other.extra_length;
    mode = other.mode;
    update();
    return *this;
}

// The doubles are compared exactly, with no tolerance, so values that differ by a rounding step
// make two grids unequal, and a NaN in any of them makes a grid unequal even to itself.
bool local_grid_item::operator==(const local_grid_item& other) const
{
    return same_method_fields(other) && local_point_1 == other.local_point_1 &&
           local_point_2 == other.local_point_2 && global_point_1 == other.global_point_1 &&
           global_point_2 == other.global_point_2 && local_scales == other.local_scales &&
           global_scales == other.global_scales && combined_scales == other.combined_scales &&
           local_azimuths == other.local_azimuths && global_azimuths == other.global_azimuths &&
           rotation == other.rotation && extra_scales == other.extra_scales &&
           vertical_offset == other.vertical_offset && extra_length == other.extra_length &&
           mode == other.mode;
}

// The x axis has to be repaired before y, since y borrows it: {0, 0, 0} gives {1, 1, 1} and {2, 0,
// 0} gives {2, 2, 1}. Negative scales pass through unchanged, as only the magnitude is tested.
point3 local_grid_item::normalised(const point3& scales)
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

// Scales of 3 and 4 give the root of 12.5, about 3.536, and two equal positive scales give that
// scale back. The z scale plays no part, and a negative scale loses its sign in the squares.
double local_grid_item::one_value(const point3& scales)
{
    const point3 n = normalised(scales);
    return std::sqrt((n[0] * n[0] + n[1] * n[1]) * 0.5);
}

// The x axis comes first and is always the larger, so one_value, which takes the minimum of a
// pair, gets the original azimuth back.
value_pair local_grid_item::azimuth_pair(double azimuth)
{
    return {azimuth + std::numbers::pi / 2.0, azimuth};
}

// Reads the combined z scale, so it must run after that scale has been settled.
void local_grid_item::derive_vertical_offset()
{
    vertical_offset = global_point_1[2] - combined_scales[2] * local_point_1[2];
}

// Only the one-point and two-point modes derive anything; with the other modes the derived fields
// keep their values and just update runs.
void local_grid_item::recompute(local_grid_mode mode_value)
{
    // The mode is switched before the branches below test it, and without an announcement. Passing
    // none keeps the stored mode, so a caller can recompute without knowing which one is in force.
    if (mode_value != local_grid_mode::none && mode_value != mode)
        set_mode(mode_value, false);
    if (mode == local_grid_mode::one_point)
    {
        // Each axis is divided on its own: a local scale of 0.9996 over a global scale of 1 gives
        // 0.9996.
        for (size_t axis = 0; axis < 3; ++axis)
            combined_scales[axis] = local_scales[axis] / global_scales[axis];
        // Per axis, global less local: azimuths of 0.3 and 0.1 radians give a rotation of 0.2.
        rotation = difference(global_azimuths, local_azimuths);
    }
    else if (mode == local_grid_mode::two_points)
    {
        const double lx = local_point_2[0] - local_point_1[0], ly = local_point_2[1] - local_point_1[1];
        const double gx = global_point_2[0] - global_point_1[0], gy = global_point_2[1] - global_point_1[1];
        const double local_length = std::hypot(lx, ly), global_length = std::hypot(gx, gy);
        // Points that coincide or nearly so give no usable length or direction, and a zero global
        // length would be a division by zero, so the grid falls back to unit scale and no turn.
        if (local_length < shortest_baseline || global_length < shortest_baseline)
        {
            combined_scales[0] = combined_scales[1] = 1.0;
            rotation = {0.0, 0.0};
        }
        else
        {
            // The scale is local length over global length, the same sense as in the one-point
            // mode. A local baseline of (0, 100) against a global one of (200, 0) gives 0.5.
            combined_scales[0] = combined_scales[1] = local_length / global_length;
            // With x passed first, atan2 measures from the y axis towards x, which is an azimuth.
            // The baselines (0, 100) and (200, 0) have azimuths 0 and pi/2, so the turn is pi/2.
            // The result is not wrapped and can exceed pi in size.
            const double turn = std::atan2(gx, gy) - std::atan2(lx, ly);
            rotation = {turn, turn};
        }
        const double local_dz = local_point_2[2] - local_point_1[2];
        const double global_dz = global_point_2[2] - global_point_1[2];
        // Heights are scaled apart from the plane, so a level baseline still gets its horizontal
        // scale. The limit tests magnitudes because differences may be negative; the ratio keeps
        // its sign, and -10 over -20 gives 0.5.
        combined_scales[2] =
            std::fabs(local_dz) < shortest_baseline || std::fabs(global_dz) < shortest_baseline
                ? 1.0
                : local_dz / global_dz;
    }
    // Comes after both branches because it needs the new z scale, and before update so that update
    // finds all derived fields in place.
    if (mode == local_grid_mode::one_point || mode == local_grid_mode::two_points)
        derive_vertical_offset();
    update();
}

// Marks each id silently and then makes at most one changed call, so a setter that touches seven
// ids does not report seven times. An empty list leaves the flag false, which keeps std::max from
// being run on an empty list.
void local_grid_item::mark_ids(std::initializer_list<parameter_id> ids, bool announce)
{
    bool announced = false;
    for (parameter_id id : ids)
    {
        mark_set(id, false);
        announced = announced || affects(id);
    }
    if (announce && announced)
        changed(std::max(ids));
}

// Marks all three coordinates even when set_value changed just one of them.
void local_grid_item::set_local_point_1(const point3& p, bool announce)
{
    local_point_1 = p;
    mark_set(id_t::local_x_1, id_t::local_y_1, id_t::local_z_1, announce);
}

void local_grid_item::set_local_point_2(const point3& p, bool announce)
{
    local_point_2 = p;
    mark_set(id_t::local_x_2, id_t::local_y_2, id_t::local_z_2, announce);
}

void local_grid_item::set_global_point_1(const point3& p, bool announce)
{
    global_point_1 = p;
    mark_set(id_t::global_x_1, id_t::global_y_1, id_t::global_z_1, announce);
}

void local_grid_item::set_global_point_2(const point3& p, bool announce)
{
    global_point_2 = p;
    mark_set(id_t::global_x_2, id_t::global_y_2, id_t::global_z_2, announce);
}

void local_grid_item::set_local_scales(const point3& scales, bool announce)
{
    local_scales = normalised(scales);
    mark_ids({id_t::local_scale_x, id_t::local_scale_y}, announce);
}

// Stores zero as zero, unlike the triple form, although local_scale reads it back as 1 because
// one_value normalises first. Any earlier z scale is reset to 1.
void local_grid_item::set_local_scale(double scale, bool announce)
{
    local_scales = {scale, scale, 1.0};
    mark_ids({id_t::local_scale_x, id_t::local_scale_y, id_t::local_scale}, announce);
}

void local_grid_item::set_global_scales(const point3& scales, bool announce)
{
    global_scales = normalised(scales);
    mark_ids({id_t::global_scale_x, id_t::global_scale_y}, announce);
}

void local_grid_item::set_global_scale(double scale, bool announce)
{
    global_scales = {scale, scale, 1.0};
    mark_ids({id_t::global_scale_x, id_t::global_scale_y, id_t::global_scale}, announce);
}

// With the global scales at 1, a later one-point recompute divides the local scales by 1 and
// arrives at the same combined scales. A two-point recompute replaces x, y and z from the points
// instead. The triple is stored as given, without normalising.
void local_grid_item::set_combined_scales(const point3& scales, bool announce)
{
    local_scales = scales;
    combined_scales = scales;
    global_scales = {1.0, 1.0, 1.0};
    mark_ids({id_t::local_scale_x, id_t::local_scale_y, id_t::global_scale_x, id_t::global_scale_y,
              id_t::combined_scale_x, id_t::combined_scale_y},
             announce);
}

void local_grid_item::set_combined_scale(double scale, bool announce)
{
    // The inner call stays silent so that the change is reported once, under the single-value id.
    set_combined_scales({scale, scale, 1.0}, false);
    mark_ids({id_t::combined_scale}, announce);
}

void local_grid_item::set_local_azimuths(const value_pair& pair, bool announce)
{
    local_azimuths = pair;
    mark_ids({id_t::local_azimuth_1, id_t::local_azimuth_2}, announce);
}

void local_grid_item::set_local_azimuth(double azimuth, bool announce)
{
    local_azimuths = azimuth_pair(azimuth);
    mark_ids({id_t::local_azimuth_1, id_t::local_azimuth_2, id_t::local_azimuth}, announce);
}

void local_grid_item::set_global_azimuths(const value_pair& pair, bool announce)
{
    global_azimuths = pair;
    mark_ids({id_t::global_azimuth_1, id_t::global_azimuth_2}, announce);
}

void local_grid_item::set_global_azimuth(double azimuth, bool announce)
{
    global_azimuths = azimuth_pair(azimuth);
    mark_ids({id_t::global_azimuth_1, id_t::global_azimuth_2, id_t::global_azimuth}, announce);
}

// Leaves the azimuths alone, so a one-point recompute replaces these rotations with the difference
// of the stored azimuths.
void local_grid_item::set_rotations(const value_pair& pair, bool announce)
{
    rotation = pair;
    mark_ids({id_t::rotation_1, id_t::rotation_2}, announce);
}

// Setting the azimuths as well keeps the angle through a one-point recompute: the global pair less
// the local pair is the angle on both axes.
void local_grid_item::set_rotation(double angle, bool announce)
{
    local_azimuths = azimuth_pair(0.0);
    global_azimuths = azimuth_pair(angle);
    rotation = {angle, angle};
    mark_ids({id_t::local_azimuth_1, id_t::local_azimuth_2, id_t::global_azimuth_1, id_t::global_azimuth_2,
              id_t::rotation_1, id_t::rotation_2, id_t::rotation},
             announce);
}

void local_grid_item::set_extra_scales(const value_pair& pair, bool announce)
{
    extra_scales = pair;
    mark_ids({id_t::extra_scale_1, id_t::extra_scale_2}, announce);
}

void local_grid_item::set_extra_scale(double scale, bool announce)
{
    extra_scales = {scale, scale};
    mark_ids({id_t::extra_scale_1, id_t::extra_scale_2, id_t::extra_scale}, announce);
}

void local_grid_item::set_vertical_offset(double offset, bool announce)
{
    vertical_offset = offset;
    local_point_1[2] = offset;
    global_point_1[2] = 0.0;
    mark_ids({id_t::local_z_1, id_t::global_z_1, id_t::vertical_offset}, announce);
}

void local_grid_item::set_extra_length(double length, bool announce)
{
    extra_length = length;
    mark_ids({id_t::extra_length}, announce);
}

void local_grid_item::set_mode(local_grid_mode value, bool announce)
{
    mode = value;
    mark_ids({id_t::mode}, announce);
}

// Ids that hold no number, such as names and units, answer 0. The mode comes back as its enum
// value, so two_points reads as 2.
double local_grid_item::value(parameter_id id) const
{
    if (between(id, id_t::local_x_1, id_t::local_z_1))
        return local_point_1[offset_in(id, id_t::local_x_1)];
    if (between(id, id_t::local_x_2, id_t::local_z_2))
        return local_point_2[offset_in(id, id_t::local_x_2)];
    if (between(id, id_t::global_x_1, id_t::global_z_1))
        return global_point_1[offset_in(id, id_t::global_x_1)];
    if (between(id, id_t::global_x_2, id_t::global_z_2))
        return global_point_2[offset_in(id, id_t::global_x_2)];
    switch (id)
    {
    case id_t::local_scale_x:
    case id_t::local_scale_y:
        return local_scales[offset_in(id, id_t::local_scale_x)];
    case id_t::local_scale:
        return local_scale();
    case id_t::local_azimuth_1:
    case id_t::local_azimuth_2:
        return local_azimuths[offset_in(id, id_t::local_azimuth_1)];
    case id_t::local_azimuth:
        return local_azimuth();
    case id_t::global_scale_x:
    case id_t::global_scale_y:
        return global_scales[offset_in(id, id_t::global_scale_x)];
    case id_t::global_scale:
        return global_scale();
    case id_t::global_azimuth_1:
    case id_t::global_azimuth_2:
        return global_azimuths[offset_in(id, id_t::global_azimuth_1)];
    case id_t::global_azimuth:
        return global_azimuth();
    case id_t::combined_scale_x:
    case id_t::combined_scale_y:
        return combined_scales[offset_in(id, id_t::combined_scale_x)];
    case id_t::combined_scale:
        return combined_scale();
    case id_t::rotation_1:
    case id_t::rotation_2:
        return rotation[offset_in(id, id_t::rotation_1)];
    case id_t::rotation:
        return rotation_angle();
    case id_t::extra_scale_1:
    case id_t::extra_scale_2:
        return extra_scales[offset_in(id, id_t::extra_scale_1)];
    case id_t::extra_scale:
        return extra_scale();
    case id_t::vertical_offset:
        return vertical_offset;
    case id_t::extra_length:
        return extra_length;
    case id_t::mode:
        return static_cast<double>(mode);
    default:
        return 0.0;
    }
}

// Goes through the typed setters, never straight to a field, so their side effects apply: a
// local_scale_x of 0 is stored as 1, and a combined_scale_x also rewrites the local scales and
// sets the global ones to 1. Ids without a case, the mode among them, change nothing; set_mode
// changes the mode.
void local_grid_item::set_value(parameter_id id, double number, bool announce)
{
    // Takes the triple by value, so the stored one stays untouched until the setter receives the
    // edited copy.
    const auto with = [number](point3 p, size_t axis)
    {
        p[axis] = number;
        return p;
    };
    const auto with_pair = [number](value_pair p, size_t position)
    {
        p[position] = number;
        return p;
    };
    if (between(id, id_t::local_x_1, id_t::local_z_1))
        return set_local_point_1(with(local_point_1, offset_in(id, id_t::local_x_1)), announce);
    if (between(id, id_t::local_x_2, id_t::local_z_2))
        return set_local_point_2(with(local_point_2, offset_in(id, id_t::local_x_2)), announce);
    if (between(id, id_t::global_x_1, id_t::global_z_1))
        return set_global_point_1(with(global_point_1, offset_in(id, id_t::global_x_1)), announce);
    if (between(id, id_t::global_x_2, id_t::global_z_2))
        return set_global_point_2(with(global_point_2, offset_in(id, id_t::global_x_2)), announce);
    switch (id)
    {
    case id_t::local_scale_x:
    case id_t::local_scale_y:
        return set_local_scales(with(local_scales, offset_in(id, id_t::local_scale_x)), announce);
    case id_t::local_scale:
        return set_local_scale(number, announce);
    case id_t::local_azimuth_1:
    case id_t::local_azimuth_2:
        return set_local_azimuths(with_pair(local_azimuths, offset_in(id, id_t::local_azimuth_1)), announce);
    case id_t::local_azimuth:
        return set_local_azimuth(number, announce);
    case id_t::global_scale_x:
    case id_t::global_scale_y:
        return set_global_scales(with(global_scales, offset_in(id, id_t::global_scale_x)), announce);
    case id_t::global_scale:
        return set_global_scale(number, announce);
    case id_t::global_azimuth_1:
    case id_t::global_azimuth_2:
        return set_global_azimuths(with_pair(global_azimuths, offset_in(id, id_t::global_azimuth_1)),
                                   announce);
    case id_t::global_azimuth:
        return set_global_azimuth(number, announce);
    case id_t::combined_scale_x:
    case id_t::combined_scale_y:
        return set_combined_scales(with(combined_scales, offset_in(id, id_t::combined_scale_x)), announce);
    case id_t::combined_scale:
        return set_combined_scale(number, announce);
    case id_t::rotation_1:
    case id_t::rotation_2:
        return set_rotations(with_pair(rotation, offset_in(id, id_t::rotation_1)), announce);
    case id_t::rotation:
        return set_rotation(number, announce);
    case id_t::extra_scale_1:
    case id_t::extra_scale_2:
        return set_extra_scales(with_pair(extra_scales, offset_in(id, id_t::extra_scale_1)), announce);
    case id_t::extra_scale:
        return set_extra_scale(number, announce);
    case id_t::vertical_offset:
        return set_vertical_offset(number, announce);
    case id_t::extra_length:
        return set_extra_length(number, announce);
    default:
        return;
    }
}

void local_grid_item::set_text(parameter_id id, const std::string& text, bool announce)
{
    if (is_length(id) || is_angle(id))
        return set_value(id, StringToDouble(text, 0.0), announce);
    // Scales hand the parser 1 where lengths and angles hand it 0, each being the value that
    // leaves a coordinate unchanged.
    if (is_scale(id))
        return set_value(id, StringToDouble(text, 1.0), announce);
    if (const auto field = shared_method_field(id))
        set_method_field_text(*field, text);
}

bool local_grid_item::has_value(parameter_id id) const
{
    // The plan position of the first point counts as present even if it was never set.
    if (id == id_t::local_x_1 || id == id_t::local_y_1 || id == id_t::global_x_1 || id == id_t::global_y_1)
        return true;
    // The range test guards the dereference: these two runs are the ids expected to map to a
    // shared method field. When that field gives no answer, the set marks decide below.
    if (between(id, id_t::name, id_t::method_authority_code) ||
        between(id, id_t::length_unit_name, id_t::scale_unit_factor))
        if (const auto answer = method_field_has_value(*shared_method_field(id)))
            return *answer;
    return parameter_item::has_value(id);
}

std::string local_grid_item::text(parameter_id id) const
{
    if (between(id, id_t::name, id_t::method_authority_code) ||
        between(id, id_t::length_unit_name, id_t::scale_unit_factor))
        return method_field_text(*shared_method_field(id));
    if (id == id_t::mode)
        return local_grid_mode_text(mode);
    // Must come before the switch, where kind would class the extra scales as scales and print 15
    // decimals instead of 4.
    if (between(id, id_t::extra_scale_1, id_t::extra_scale))
        return FixedToString(value(id), 4);
    switch (kind(id))
    {
    case unit_kind::length:
        return FixedToString(value(id), 4);
    case unit_kind::angle:
        return FixedToString(value(id), 10);
    case unit_kind::scale:
        return FixedToString(value(id), 15);
    default:
        return unknown_parameter_text;
    }
}

// The order of the tests matters: the last range, local_x_1 to extra_length, also spans the
// scales, angles and unit fields, so those have to be picked out first. What remains in it are
// coordinates, the vertical offset and the extra length.
int32_t local_grid_item::kind(parameter_id id) const
{
    if (between(id, id_t::local_scale_x, id_t::local_scale) ||
        between(id, id_t::global_scale_x, id_t::global_scale) ||
        between(id, id_t::combined_scale_x, id_t::combined_scale) ||
        between(id, id_t::extra_scale_1, id_t::extra_scale))
        return unit_kind::scale;
    if (between(id, id_t::local_azimuth_1, id_t::local_azimuth) ||
        between(id, id_t::global_azimuth_1, id_t::global_azimuth) ||
        between(id, id_t::rotation_1, id_t::rotation))
        return unit_kind::angle;
    if (between(id, id_t::length_unit_name, id_t::scale_unit_factor))
        return unit_kind::unknown;
    if (between(id, id_t::local_x_1, id_t::extra_length))
        return unit_kind::length;
    return unit_kind::unknown;
}

// Decides whether mark_ids calls changed. Lengths and the mode answer false here, so
// set_vertical_offset, set_extra_length and set_mode mark their ids without that call, even when
// asked to announce.
bool local_grid_item::affects(parameter_id id) const
{
    const int32_t unit = kind(id);
    return unit == unit_kind::angle || unit == unit_kind::scale;
}

std::string local_grid_item::method_name() const
{
    return stored_name_or(own_method_name());
}

// The fallback code comes from a virtual method, so a derived grid changes it by overriding
// own_method_code.
geo2::authority local_grid_item::method_authority() const
{
    return stored_authority_or(own_method_code());
}

void local_grid_item::set_default_area()
{
    apply_world_area();
}
} // namespace Vek::geo2
