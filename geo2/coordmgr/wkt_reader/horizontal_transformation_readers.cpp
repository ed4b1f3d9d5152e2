/*
 * Reads datum transformations and grid shifts. The matrix readers collect a parameter list into
 * matrix_values, and matrix_rates for the time-dependent form, and then build the object that the
 * method or the epochs call for. The create methods work on the list alone, so a reader of another
 * element can reuse them. Grid shifts are collected in grid_shift_values before the shift_grid is
 * written, and read_grid_transformation places such a grid between two projections. Each output
 * pointer is cleared on entry and stays null on failure, except that
 * create_parameterized_transformation can return false with an object set.
 */
#include "core/text/NumberConversions.h"
#include "core/text/StringFunctions.h"
#include "geo2/coordmgr/wkt_reader/transformation_names.h"
#include "geo2/coordmgr/wkt_reader/wkt_reader.h"
#include "geo2/items/models/grid_model_codes.h"
#include "geo2/operations/positions/coordinate_types.h"
#include "geo2/wkt/wkt_keywords.h"
#include "geo2/wkt/wkt_units.h"

#include <array>
#include <cmath>

namespace Vek::geo2::wkt
{
namespace
{
constexpr size_t towgs84_value_count = 7;
// What a shift between two datums of the earth can hold: translations within the earth's radius (metres),
// rotations within half a turn (arc-seconds), a scale that keeps lengths positive (parts per million).
constexpr std::array<double, towgs84_value_count> towgs84_limits = {6371007.0, 6371007.0, 6371007.0, 648000.0,
                                                                    648000.0,  648000.0,  999999.0};
// Entry i words the limit at index i of towgs84_limits for the error message, so the two arrays
// must change together.
constexpr std::array<const char*, towgs84_value_count> towgs84_limit_texts = {
    "the earth's radius", "the earth's radius", "the earth's radius", "half a turn",
    "half a turn",        "half a turn",        "a positive scale"};

point3 as_point(const std::array<double, 3>& values)
{
    return {values[0], values[1], values[2]};
}

// The two conventions differ in the sign of the rotations, so a wrong choice turns the datum the
// opposite way. A name without the position-vector text gets the coordinate frame.
int32_t rotation_convention_of(const std::string& method)
{
    return StringContains(method, method_position_vector, true) ? rotation_convention::position_vector
                                                                : rotation_convention::coordinate_frame;
}

// A rate held in its own unit, expressed in the unit of the value it changes.
double rate_in(double rate, const unit_of_measure& rate_unit, const unit_of_measure& value_unit)
{
    // A rate of 0.5 mm per year on a value in metres is 0.5 * 0.001 / 1 = 0.0005. A value unit
    // without a positive factor would make the division meaningless, so the rate then passes
    // unchanged.
    return value_unit.factor > 0.0 ? rate * rate_unit.factor / value_unit.factor : rate;
}

// The grid-shift parameters gathered before any of them reaches the grid.
struct grid_shift_values
{
    // Stays zero until a difference file or a geoid file is met.
    uint16_t components = 0;
    uint16_t type_code = 0;
    // -1 marks a format or an interpolation that the text did not give.
    int32_t file_format = -1;
    int32_t interpolation = -1;
    std::string first_file;
    std::string second_file;
    std::string geoid_file;
    double x_factor = 1.0;
    double y_factor = 1.0;
    double z_factor = 1.0;
};

// False makes read_grid_shift give up the whole grid. An empty value or an unknown coordinate type
// does that, while a record with an unknown name is skipped and counts as accepted, so the list
// may carry parameters meant for other readers.
bool take_grid_shift_record(const wkt_parameter& record, grid_shift_values& values)
{
    if (record.value.empty())
        return false;
    const std::string& name = record.name;
    if (lower_starts_with(name, param_coordinates))
    {
        if (record.value == method_topocentric)
            values.type_code = coordinate_type::projected_metres;
        else if (record.value == method_geographic)
            values.type_code = coordinate_type::geographic_degrees;
        else
            return false;
    }
    else if (StringContains(name, param_difference_file, true))
    {
        // The components are assigned, not combined, so the last file record decides: a geoid file
        // after a difference file leaves height only.
        values.components = shift_components::position;
        if (name == param_easting_difference_file || name == param_longitude_difference_file)
            values.first_file = record.value;
        else if (name == param_northing_difference_file || name == param_latitude_difference_file)
            values.second_file = record.value;
        else if (name == param_easting_and_northing_difference_file ||
                 name == param_latitude_and_longitude_difference_file)
        {
            // One combined file serves both directions, so both slots name it.
            values.first_file = record.value;
            values.second_file = record.value;
        }
    }
    else if (lower_starts_with(name, model_param_geoid_model_file))
    {
        values.components = shift_components::height;
        values.geoid_file = record.value;
    }
    else if (lower_starts_with(name, model_param_interpolation_method))
        values.interpolation = interpolation_type_from_name(record.value);
    else if (lower_starts_with(name, model_param_file_format))
        values.file_format = grid_file_format_from_name(record.value);
    else if (lower_starts_with(name, param_x_factor))
        values.x_factor = record.number();
    else if (lower_starts_with(name, param_y_factor))
        values.y_factor = record.number();
    else if (lower_starts_with(name, param_z_factor))
        values.z_factor = record.number();
    return true;
}

int32_t grid_transformation_code(const shift_grid& grid)
{
    // Both files must belong to the same model; one of each gives 0, as does a pair that is
    // neither.
    if (is_ostn15_name(grid.first_file) && is_ostn15_name(grid.second_file))
        return grid_variant::ostn15;
    if (is_ostn02_name(grid.first_file) && is_ostn02_name(grid.second_file))
        return grid_variant::ostn02;
    return 0;
}
} // namespace

bool wkt_reader::read_towgs84(const wkt_object& given, std::unique_ptr<transformation_matrix>& out)
{
    out.reset();
    const wkt_object& node = container_element(given);
    if (!node.is_keyword(kw_towgs84))
        return append_error("Not of type towgs84. ");
    // The count must be exact: a list of three translations is refused rather than filled up with
    // zeros.
    if (node.value_count() != towgs84_value_count)
        return append_error("Construction of matrix transformation from towgs84 failed. ");
    const auto number = [&](size_t i) { return StringToDouble(node.value(i), 0.0); };
    for (size_t i = 0; i < towgs84_value_count; ++i)
    {
        const std::string named = "TOWGS84 value " + std::to_string(i + 1) + " " + node.value(i);
        // The first test looks at the converted number and the second at the text, so a value that
        // overflows is refused even if its conversion came out finite.
        if (!std::isfinite(number(i)) || number_text_overflows(node.value(i)))
            return append_error(named + " is not a finite number. ");
        // The limits are inclusive. Half a turn is 180 * 3600 = 648000 arc-seconds. A scale of
        // -999999 parts per million leaves a factor of 0.000001, where -1000000 would leave zero.
        if (std::fabs(number(i)) > towgs84_limits[i])
            return append_error(named + " is beyond " + towgs84_limit_texts[i] + ". ");
    }
    // Nothing is built until all seven values have passed, so out is still null on a failure. This
    // element carries no method name, so the position-vector sense of the rotations is fixed here.
    out = std::make_unique<transformation_matrix>(
        point3{number(0), number(1), number(2)}, point3{number(3), number(4), number(5)}, number(6),
        unit_of_measure_meter(), unit_of_measure_arcsecond(), unit_of_measure_part_per_million(),
        rotation_convention::position_vector, matrix_form::affine_zyx);
    return true;
}

bool wkt_reader::read_parameterized_transformation(const wkt_object& given,
                                                   std::unique_ptr<transformation_matrix>& out,
                                                   const std::string& method, const authority& owner)
{
    out.reset();
    const wkt_object& node = container_element(given);
    // The second reset is needed because a failed create can leave its fallback matrix in out,
    // which would pass the null test below.
    if (node.is_keyword(kw_param_mt) &&
        !create_parameterized_transformation(read_parameter_list(node), out, method, owner))
        out.reset();
    if (out == nullptr)
        return append_error("Failed to create parameterized transformation. ");
    return true;
}

// Callers must go by the returned flag and not by out: a list without matrix values returns false
// yet leaves a translation there, while an empty list or an unsupported method leaves null.
bool wkt_reader::create_parameterized_transformation(const wkt_parameter_list& list,
                                                     std::unique_ptr<transformation_matrix>& out,
                                                     const std::string& method, const authority&)
{
    out.reset();
    if (list.empty())
        return append_error("Not enough parameters for parameterized transformation. ");
    matrix_values values;
    bool helmert_read = false;
    double source_height = 0.0;
    double target_height = 0.0;
    bool has_source_height = false;
    bool has_target_height = false;
    for (const wkt_parameter& record : list)
    {
        // Heights are tried only on records that read_matrix_value declines, and they do not count
        // as matrix values, so a list of two heights still fails.
        if (read_matrix_value(record, values))
            helmert_read = true;
        else if (record.name == param_src_height)
        {
            source_height = record.number();
            has_source_height = true;
        }
        else if (record.name == param_tgt_height)
        {
            target_height = record.number();
            has_target_height = true;
        }
    }
    if (!helmert_read)
    {
        // The shift and polynomial readers take this zero translation as their fallback; read on its own
        // the list defines nothing, so it fails.
        out = std::make_unique<transformation_matrix>(as_point(values.translations), values.length_unit);
        return append_error("Not enough parameters for parameterized transformation. ");
    }
    const int32_t convention = rotation_convention_of(method);
    // A geocentric translation ignores any rotations, scale or pivot found in the list.
    if (method == method_geocentric_translation)
        out = std::make_unique<transformation_matrix>(as_point(values.translations), values.length_unit);
    else if (method == method_helmert || method == method_coordinate_frame ||
             method == method_position_vector)
        out = std::make_unique<transformation_matrix>(
            as_point(values.translations), as_point(values.rotations), values.scale, values.length_unit,
            values.angle_unit, values.scale_unit, convention, values.variant);
    else if (method == method_molodensky_badekas || method == method_molodensky_badekas_coordinate_frame ||
             method == method_molodensky_badekas_position_vector)
        out = std::make_unique<transformation_matrix>(
            as_point(values.translations), as_point(values.rotations), as_point(values.pivot), values.scale,
            values.length_unit, values.angle_unit, values.scale_unit, convention, values.variant);
    else
        return append_error("Unsupported type of parameterized transformation.");
    // Fixed heights work as a pair; a single one is ignored.
    if (has_source_height && has_target_height)
        out->set_fixed_heights(source_height, target_height);
    return true;
}

bool wkt_reader::read_time_dependent_transformation(const wkt_object& given,
                                                    std::unique_ptr<transformation_matrix_epoch>& out,
                                                    const std::string& method)
{
    out.reset();
    const wkt_object& node = container_element(given);
    // The returned flag can be ignored here, as create_time_dependent_transformation sets out only
    // after its checks have passed.
    if (node.is_keyword(kw_param_mt))
        create_time_dependent_transformation(read_parameter_list(node), out, method);
    if (out == nullptr)
        return append_error("Failed to create time-dependent transformation. ");
    return true;
}

bool wkt_reader::create_time_dependent_transformation(const wkt_parameter_list& list,
                                                      std::unique_ptr<transformation_matrix_epoch>& out,
                                                      const std::string& method)
{
    out.reset();
    matrix_values values;
    matrix_rates rates;
    bool helmert_read = false;
    bool rate_read = false;
    for (const wkt_parameter& record : list)
    {
        if (read_matrix_value(record, values))
            helmert_read = true;
        else if (read_matrix_rate(record, rates))
            rate_read = true;
    }
    // Rates alone are not enough: they change values that must be given too.
    if (list.empty() || !helmert_read)
        return append_error("Not enough parameters for time_dependent transformation. ");

    // Zero stands for an epoch that is not given. With t_0 = 2010 and no t_trans the mode is
    // at_present_epoch, and a metadata epoch of 2020.5 becomes t_trans. With t_0 = 2010 and
    // t_trans = 2020 the mode is at_given_epoch if a rate was read and time_specific if not.
    // Without t_0 it stays none.
    int32_t mode = epoch_mode::none;
    double t_trans = rates.t_trans;
    if (rates.t_0 != 0.0 && rates.t_trans == 0.0)
    {
        mode = epoch_mode::at_present_epoch;
        if (metadata.epoch != 0.0)
            t_trans = metadata.epoch;
    }
    else if (rates.t_0 != 0.0)
        mode = rate_read ? epoch_mode::at_given_epoch : epoch_mode::time_specific;

    const helmert_rates reference{as_point(values.translations), as_point(values.rotations), values.scale};
    const auto per_year = [](const std::array<double, 3>& r, const unit_of_measure& rate_unit,
                             const unit_of_measure& value_unit)
    {
        return point3{rate_in(r[0], rate_unit, value_unit), rate_in(r[1], rate_unit, value_unit),
                      rate_in(r[2], rate_unit, value_unit)};
    };
    // The object takes one unit for each quantity, so rates are converted to the unit of the value
    // they change; the reference values stay as written.
    const helmert_rates change{per_year(rates.translation_rates, rates.length_rate_unit, values.length_unit),
                               per_year(rates.rotation_rates, rates.angle_rate_unit, values.angle_unit),
                               rate_in(rates.scale_rate, rates.scale_rate_unit, values.scale_unit)};
    out = std::make_unique<transformation_matrix_epoch>(
        mode, rates.t_0, t_trans, reference, change,
        method_units{values.length_unit, values.angle_unit, values.scale_unit},
        rotation_convention_of(method), values.variant);
    out->set_variant(values.level, false);
    return true;
}

bool wkt_reader::find_correction_grid(const wkt_object& projcs, shift_grid& grid, bool& present)
{
    present = false;
    // The first grid-shift child decides: if it cannot be read, later ones are not tried, and
    // present tells the caller why the result is false.
    for (const wkt_object& child : projcs.children())
    {
        if (child.is_keyword(kw_param_mt) && child.value_count() > 0 &&
            is_grid_shift_model_name(child.name()))
        {
            present = true;
            return read_grid_shift(child, grid);
        }
    }
    return false;
}

bool wkt_reader::read_grid_shift(const wkt_object& given, shift_grid& grid)
{
    const wkt_object& node = container_element(given);
    if (node.value_count() == 0 || !is_grid_shift_model_name(node.name()))
        return false;
    const wkt_parameter_list list = read_parameter_list(node);
    if (list.empty())
        return false;
    grid_shift_values values;
    // Everything is gathered before grid is touched, so a refused record leaves the caller's grid
    // as it was. This matters to read_grid_transformation, which passes the same grid for each
    // grid-shift child.
    for (const wkt_parameter& record : list)
        if (!take_grid_shift_record(record, values))
            return false;
    grid.components = values.components;
    grid.type_code = values.type_code;
    grid.file_format = values.file_format;
    grid.interpolation = values.interpolation;
    grid.first_file = values.first_file;
    grid.second_file = values.second_file;
    grid.single_file = values.geoid_file;
    grid.x_factor = values.x_factor;
    grid.y_factor = values.y_factor;
    grid.z_factor = values.z_factor;
    return true;
}

// The element succeeds only with two usable projections and a readable grid shift. A child that
// yields nothing is skipped, so failure shows at the end as a null out.
bool wkt_reader::read_grid_transformation(const wkt_object& given, std::unique_ptr<transformation_grid>& out)
{
    out.reset();
    const wkt_object& node = container_element(given);
    if (node.is_keyword(kw_concat_mt))
    {
        unit_of_measure length_unit(1.0, unit_kind::unknown);
        if (const wkt_object* unit = node.child(kw_unit))
            read_wkt_unit(*unit, length_unit);
        std::unique_ptr<map_projection> forward;
        std::unique_ptr<map_projection> inverse;
        shift_grid grid;
        bool grid_read = false;
        // -1 means that no accuracy was stated, and set_accuracy is then not called.
        double accuracy = -1.0;
        authority method_authority;
        bool has_method_authority = false;
        for (const wkt_object& child : node.children())
        {
            if (!(child.is_keyword(kw_param_mt) || child.is_keyword(kw_inverse_mt)) ||
                child.value_count() == 0)
                continue;
            if (is_supported_projection_name(child.name()))
            {
                const wkt_parameter_list parameters = read_parameter_list(child);
                if (parameters.empty())
                    continue;
                // Each step brings its own axes, so the two projections can rest on different
                // ellipsoids.
                const datum_ellipsoid shape(
                    child.name(),
                    ellipsoid_from_axes(
                        parameters.get_or_empty(param_semi_major).value_in(unit_of_measure_meter()),
                        parameters.get_or_empty(param_semi_minor).value_in(unit_of_measure_meter())));
                std::unique_ptr<map_projection> step =
                    create_projection(shape, child.name(), parameters, unit_of_measure_degree(), length_unit,
                                      unit_of_measure_unity());
                if (step == nullptr)
                    continue;
                read_item_authority(child, *step);
                // Order in the text gives the roles: the first usable projection is the forward
                // one and the second the inverse, whatever their keywords. Further ones are
                // dropped.
                if (forward == nullptr)
                    forward = std::move(step);
                else if (inverse == nullptr)
                    inverse = std::move(step);
            }
            else if (is_grid_shift_model_name(child.name()))
            {
                if (!read_grid_shift(child, grid))
                {
                    append_error("Grid shift was present, but could not be created.");
                    continue;
                }
                grid_read = true;
                const wkt_parameter_list parameters = read_parameter_list(child);
                if (parameters.contains(param_transformation_accuracy))
                    accuracy = parameters.get_or_empty(param_transformation_accuracy).number();
                has_method_authority = read_child_authority(child, method_authority);
            }
        }
        if (forward != nullptr && inverse != nullptr && grid_read)
        {
            // forward, grid and inverse belong to this call and end with it, so their pointers are
            // good only during the construction.
            out = std::make_unique<transformation_grid>(grid_transformation_code(grid), forward.get(), &grid,
                                                        inverse.get(), nullptr);
            if (accuracy != -1.0)
                out->set_accuracy(accuracy, false);
            if (has_method_authority)
                out->set_method_authority(method_authority);
        }
    }
    if (out == nullptr)
        return append_error("Construction of grid transformation failed. ");
    return true;
}
} // namespace Vek::geo2::wkt
