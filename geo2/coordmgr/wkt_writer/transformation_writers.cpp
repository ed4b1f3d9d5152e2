/*
 * Writes datum transformations as WKT parameter blocks, choosing the form by the kind of
 * transformation. The central dispatcher, write_transformation_params, hands Helmert, dated
 * Helmert, grid, polynomial and geographic offset transformations to their own writers;
 * write_transform wraps its result with the source and target systems. Polynomials and two of the
 * grid formats reuse the Helmert writer in an unnamed form that adds the companion's parameters to
 * a node already begun. Method names and EPSG codes are chosen together, so that they describe the
 * same operation. Writing a dated Helmert also updates the writer's metadata.
 */
#include "geo2/coordmgr/wkt_writer/wkt_writer.h"

#include "geo2/items/models/grid_model_codes.h"
#include "geo2/operations/transformations/norway_offshore_transformation.h"
#include "geo2/operations/transformations/transformation_geographic.h"
#include "geo2/wkt/wkt_keywords.h"

#include <array>
#include <cmath>

namespace Vek::geo2::wkt
{
namespace
{
constexpr double zero_tolerance = 2.220446049250313e-16;
// The size of one arcsecond in radians, that is pi divided by 648000.
constexpr double arcsecond_factor = 4.84813681109536e-06;
constexpr double ppm_factor = 1e-6;

bool is_zero(double x)
{
    return std::fabs(x) <= zero_tolerance;
}

// The squared length is compared, so the limit on the length itself is about 1.5e-8. A single
// component of 1e-8 gives 1e-16 and counts as zero; 2e-8 gives 4e-16 and does not.
bool is_zero(const point3& p)
{
    return is_zero(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
}

bool stored_authority_is_set(const authority& value)
{
    return value.code >= 0 && !value.name.empty();
}

// The Helmert forms a stored EPSG method code names, and whether they write the centre and the rotations.
struct helmert_form
{
    // Stays null for a code that is not listed, which is how write_helmert recognises a method it
    // cannot write.
    const std::string* name = nullptr;
    bool centre = false;
    bool translations_only = false;
};

// EPSG has separate codes for one method on geocentric, geographic 3D and geographic 2D
// coordinates. The three codes in each group share a WKT name: 1033, 1037 and 9606 are all
// position vector.
helmert_form form_of_code(int32_t code)
{
    switch (code)
    {
    case 1031:
    case 1035:
    case 9603:
        return {&method_geocentric_translation, false, true};
    case 1032:
    case 1038:
    case 9607:
        return {&method_coordinate_frame};
    case 1033:
    case 1037:
    case 9606:
        return {&method_position_vector};
    case 1034:
    case 1039:
    case 9636:
        return {&method_molodensky_badekas_coordinate_frame, true};
    case 1061:
    case 1062:
    case 1063:
        return {&method_molodensky_badekas_position_vector, true};
    default:
        return {};
    }
}

point3 position_vector_rotations(const transformation_matrix& matrix)
{
    // The two conventions turn in opposite senses, so changing from one to the other negates the
    // three angles: 0.5 in the coordinate frame convention is -0.5 as a position vector.
    if (matrix.convention == rotation_convention::coordinate_frame)
        return {-matrix.rotation[0], -matrix.rotation[1], -matrix.rotation[2]};
    return matrix.rotation;
}

void add_named_parameters(wkt_writer& writer, const std::array<const std::string*, 3>& names,
                          const point3& values, const unit_of_measure& unit, wkt_object& out)
{
    for (size_t i = 0; i < names.size(); ++i)
        writer.add_unit_parameter(*names[i], values[i], unit, out);
}

void add_rate_parameters(wkt_writer& writer, const std::array<const std::string*, 3>& names,
                         const point3& values, const unit_of_measure& unit, wkt_object& out)
{
    for (size_t i = 0; i < names.size(); ++i)
        writer.add_rate_parameter(*names[i], values[i], unit, out);
}

// These tables hold addresses, not copies, so building them does not read the strings, which may
// be initialised later. The order of x, y, z must match the components of the point passed along
// with them.
const std::array<const std::string*, 3> translation_names = {&param_dx, &param_dy, &param_dz};
const std::array<const std::string*, 3> rotation_names = {&param_ex, &param_ey, &param_ez};
const std::array<const std::string*, 3> centre_names = {&param_cx, &param_cy, &param_cz};

double accuracy_of(const transformation& given)
{
    // Minus one stands for an unknown accuracy, and add_accuracy_parameter skips negative values,
    // so callers can pass this result on unchecked.
    return given.has_value(transformation_parameter_id_t::accuracy) ? given.accuracy() : -1.0;
}

// Gives the powers of the two variables in a coefficient's name. The constant term has no suffix,
// so it is called by the bare prefix; for i of 1 and j of 2 the suffix is the two markers followed
// by 1 and 2.
std::string coefficient_suffix(int32_t i, int32_t j)
{
    if (i == 0 && j == 0)
        return {};
    return param_u + std::to_string(i) + param_v + std::to_string(j);
}
} // namespace

bool wkt_writer::write_transform(coordinate_manager& manager, const transformation_definition& definition,
                                 wkt_object& out)
{
    out.clear();
    wkt_object math;
    // The parameters are written first, so an unsupported transformation is refused before the
    // manager is asked for anything.
    if (!write_transformation_params(definition.owned_transformation(), false, math))
        return false;
    const geodetic_datum* source = manager.find_geodetic_datum(definition.source_datum.name);
    const geodetic_datum* target = manager.find_geodetic_datum(definition.target_datum.name);
    // Both datums must be known to the manager; a transform with one end missing is refused.
    if (source == nullptr || target == nullptr)
        return false;
    out.keyword = kw_transform;
    out.add_quoted_value(definition.name);
    // Copies are taken so that writing the systems does not depend on what the manager does with
    // its own entries.
    const geodetic_datum source_copy = *source;
    const geodetic_datum target_copy = *target;
    wkt_object system;
    write_geographic_crs(source_copy, nullptr, system, true);
    // Source comes before target, and this order gives the direction of the transformation.
    out.add_child(system);
    write_geographic_crs(target_copy, nullptr, system, true);
    out.add_child(system);
    out.add_child(math);
    add_authority(definition.authority, out);
    return true;
}

std::string wkt_writer::transform_wkt(coordinate_manager& manager,
                                      const transformation_definition& definition)
{
    wkt_object node;
    return text_of(write_transform(manager, definition, node), node);
}

// The flag in_datum affects just the plain Helmert case. The node is cleared here, and some of the
// writers called below rely on that, because they add to it without clearing it themselves.
bool wkt_writer::write_transformation_params(const transformation* given, bool in_datum, wkt_object& out)
{
    out.clear();
    if (given == nullptr)
        return false;
    switch (given->transformation_kind())
    {
    // A transformation that does nothing is still written, under the null method, so it can be
    // told apart from a missing one, which is refused above.
    case transformation_kind_code::none:
        out.keyword = kw_param_mt;
        out.add_quoted_value(method_null);
        return true;
    case transformation_kind_code::helmert:
    {
        // The dated form is tested before the plain matrix, because its rates and epochs have no
        // place in TOWGS84 or in the plain Helmert block. It is therefore written in full inside a
        // datum too.
        if (const auto* dated = dynamic_cast<const transformation_matrix_epoch*>(given))
            return write_time_dependent_helmert(dated, out);
        const auto* matrix = dynamic_cast<const transformation_matrix*>(given);
        if (matrix == nullptr)
            return false;
        if (!in_datum)
            return write_helmert(matrix, out, false, false);
        write_towgs84(*matrix, out);
        return true;
    }
    case transformation_kind_code::grid_shift:
    {
        const auto* grid = dynamic_cast<const transformation_grid*>(given);
        if (grid == nullptr || grid->shift() == nullptr)
            return false;
        const std::string format = grid_file_format_name(grid->shift()->file_format);
        // These two formats have their own EPSG methods and parameter names. Other formats are
        // written by the general grid writer.
        if (format == "nadcon")
            return write_nadcon(*grid, out);
        if (format == "ntv2")
            return write_ntv2(*grid, out);
        return write_grid_transformation(*grid, out);
    }
    case transformation_kind_code::polynomial:
    {
        const auto* polynomial = dynamic_cast<const transformation_polynomial*>(given);
        if (polynomial == nullptr)
            return false;
        // The keyword and name are set first, because the two calls that follow just append
        // parameters. A polynomial without a companion simply gets no Helmert parameters, as
        // write_helmert refuses null before touching the node.
        out.keyword = kw_param_mt;
        out.add_quoted_value(method_polynomial_transformation);
        write_helmert(polynomial->companion(), out, true, false);
        write_polynomial_coefficients(polynomial, out);
        using Vek::unit::degrees;
        const area_of_use_numbers& limits = polynomial->limits;
        // The limits are converted from radians, since the area writer expects degrees. Limits in
        // the wrong order are refused there, and the area is then left out.
        area_of_use_degrees area(limits.name, degrees(limits.west), degrees(limits.east),
                                 degrees(limits.south), degrees(limits.north));
        area.authority = limits.authority;
        wkt_object element;
        if (write_area(area, element))
            out.add_child(element);
        add_accuracy_parameter(accuracy_of(*polynomial), polynomial->length_unit, out);
        add_authority(polynomial->method_authority(), out);
        return true;
    }
    case transformation_kind_code::geographic_offsets:
        return write_geographic_transformation(*given, out);
    default:
    {
        // Kinds without a case of their own end here, and the actual type decides: this one
        // transformation is accepted and the rest are refused.
        const auto* norway = dynamic_cast<const norway_offshore_transformation*>(given);
        if (norway == nullptr)
            return false;
        out.keyword = kw_param_mt;
        out.add_quoted_value(method_norway_offshore_interpolation);
        // The variant number is what distinguishes the calculations of this method, which has no
        // numeric parameters of its own here.
        add_number_parameter(param_option, norway->variant(), out);
        add_accuracy_parameter(accuracy_of(*norway), norway->length_unit, out);
        add_authority(authority(authority_epsg, 9620), out);
        return true;
    }
    }
}

std::string wkt_writer::transformation_params_wkt(const transformation* given, bool in_datum)
{
    wkt_object node;
    return text_of(write_transformation_params(given, in_datum, node), node);
}

// TOWGS84 values carry neither names nor units, so all seven are brought to fixed units and a
// fixed order: translations in metres, rotations in arcseconds and the scale in parts per million.
void wkt_writer::write_towgs84(const transformation_matrix& matrix, wkt_object& out) const
{
    out.keyword = kw_towgs84;
    for (const double t : matrix.translation)
        out.add_unquoted_value(balanced(t * matrix.length_unit.factor));
    // The element cannot state its rotation convention, so the angles are first turned into the
    // position vector form. With an angle factor of 1, meaning radians, 0.00000484813681 is
    // written as about 1.
    for (const double r : position_vector_rotations(matrix))
        out.add_unquoted_value(balanced(r * matrix.angle_unit.factor / arcsecond_factor));
    // A scale of 1.2 with a factor of 1e-6 stays 1.2. Remainders near zero are replaced by a plain
    // 0, which also removes a negative zero.
    const double ppm = matrix.scale_difference * matrix.scale_unit.factor / ppm_factor;
    out.add_unquoted_value(balanced(is_zero(ppm) ? 0.0 : ppm));
}

// Has two uses. Named, it clears the node and writes a complete block with method, accuracy and
// authority. Unnamed, it appends parameters to a node the caller has begun. The flag geocentric
// matters just when the EPSG code has to be derived, and selects the code for geocentric
// coordinates instead of geographic 2D.
bool wkt_writer::write_helmert(const transformation_matrix* matrix, wkt_object& out, bool unnamed,
                               bool geocentric)
{
    if (matrix == nullptr)
        return false;
    const point3 centre = matrix->evaluation_point;
    helmert_form form;
    authority method;
    point3 rotations = matrix->rotation;
    if (unnamed)
    {
        // Without a method name nothing would tell the reader the rotation convention, so the
        // angles are written in the position vector form. The named branch keeps them as stored,
        // since the name tells which convention applies.
        rotations = position_vector_rotations(*matrix);
        form.translations_only = false;
    }
    else
    {
        out.clear();
        const bool position_vector = matrix->convention == rotation_convention::position_vector;
        // A stored method takes precedence over what the values suggest, so a matrix stored with
        // 9606 keeps its rotation parameters even if they are all zero.
        if (stored_authority_is_set(matrix->method.authority))
        {
            form = form_of_code(matrix->method.authority.code);
            if (form.name == nullptr)
                return false;
            method = matrix->method_authority();
        }
        else if (is_zero(centre) && is_zero(matrix->rotation) && is_zero(matrix->scale_difference))
        {
            form = {&method_geocentric_translation, false, true};
            method = authority(authority_epsg, geocentric ? 1031 : 9603);
        }
        else if (!is_zero(centre))
        {
            form = position_vector ? helmert_form{&method_molodensky_badekas_position_vector, true}
                                   : helmert_form{&method_molodensky_badekas_coordinate_frame, true};
            method = authority(authority_epsg,
                               position_vector ? (geocentric ? 1061 : 1063) : (geocentric ? 1034 : 9636));
        }
        else
        {
            form = position_vector ? helmert_form{&method_position_vector}
                                   : helmert_form{&method_coordinate_frame};
            // For example, a coordinate frame matrix with rotations, no centre and geocentric
            // false is written with code 9607.
            method = authority(authority_epsg,
                               position_vector ? (geocentric ? 1033 : 9606) : (geocentric ? 1032 : 9607));
        }
        out.keyword = kw_param_mt;
        out.add_quoted_value(*form.name);
    }
    // Matrix forms other than these two get no extra parameter.
    if (matrix->form == matrix_form::helmert_ra)
        add_text_parameter(param_matrix, param_helmert_ra, out);
    else if (matrix->form == matrix_form::variant_rc)
        add_text_parameter(param_matrix, param_variant_rc, out);
    // In the unnamed use this stays false, so a companion's centre is not written.
    if (form.centre)
        add_named_parameters(*this, centre_names, centre, matrix->length_unit, out);
    add_named_parameters(*this, translation_names, matrix->translation, matrix->length_unit, out);
    if (!form.translations_only)
    {
        add_named_parameters(*this, rotation_names, rotations, matrix->angle_unit, out);
        add_unit_parameter(param_ppm, matrix->scale_difference, matrix->scale_unit, out);
    }
    double source_height = 0.0;
    double target_height = 0.0;
    // The heights are filled in by the call and are meaningful just when it returns true.
    if (matrix->fixed_heights(source_height, target_height))
    {
        add_unit_parameter(param_src_height, source_height, matrix->length_unit, out);
        add_unit_parameter(param_tgt_height, target_height, matrix->length_unit, out);
    }
    // An enclosing grid or polynomial writes its own accuracy and authority, so adding the
    // companion's here would give the node two of them.
    if (!unnamed)
    {
        add_accuracy_parameter(accuracy_of(*matrix), matrix->length_unit, out);
        add_authority(method, out);
    }
    return true;
}

std::string wkt_writer::helmert_wkt(const transformation_matrix* matrix)
{
    wkt_object node;
    return text_of(write_helmert(matrix, node, false, false), node);
}

// Writes seven parameters at the reference epoch, their seven yearly rates and then the epochs.
// The values come from reference_values, not from the matrix's current parameters, because the
// rates are counted from that epoch. It also changes the writer's metadata, so it is not a pure
// formatting step.
bool wkt_writer::write_time_dependent_helmert(const transformation_matrix_epoch* matrix, wkt_object& out)
{
    out.clear();
    if (matrix == nullptr)
        return false;
    const bool position_vector = matrix->convention == rotation_convention::position_vector;
    out.keyword = kw_param_mt;
    out.add_quoted_value(position_vector ? method_time_dependent_position_vector
                                         : method_time_dependent_coordinate_frame);
    const helmert_rates& values = matrix->reference_values;
    add_named_parameters(*this, translation_names, values.translation, matrix->length_unit, out);
    add_named_parameters(*this, rotation_names, values.rotation, matrix->angle_unit, out);
    add_unit_parameter(param_ppm, values.scale_difference, matrix->scale_unit, out);
    const helmert_rates& rates = matrix->rates;
    // Rates get three more decimals than the values above.
    add_rate_parameters(*this, {&param_rate_dx, &param_rate_dy, &param_rate_dz}, rates.translation,
                        matrix->length_unit, out);
    add_rate_parameters(*this, {&param_rate_ex, &param_rate_ey, &param_rate_ez}, rates.rotation,
                        matrix->angle_unit, out);
    add_rate_parameter(param_rate_ppm, rates.scale_difference, matrix->scale_unit, out);
    const bool dated = matrix->mode != epoch_mode::none;
    const unit_of_measure year = unit_of_measure_year();
    // The reference epoch is written even when no epoch is in use, and is then 0.
    add_unit_parameter(param_t_0, dated ? matrix->reference_epoch : 0.0, year, out);
    // The target epoch appears just in the two modes that have one.
    if (matrix->mode == epoch_mode::at_given_epoch || matrix->mode == epoch_mode::time_specific)
        add_unit_parameter(param_t_trans, matrix->given_epoch, year, out);
    // The epoch is overwritten on each call, while the name is set just if it is still empty.
    // After writing several dated transformations, the epoch is that of the last one.
    metadata.epoch = dated ? matrix->evaluation_epoch : 0.0;
    if (metadata.name.empty())
        metadata.name = "time_dep";
    add_accuracy_parameter(accuracy_of(*matrix), matrix->length_unit, out);
    if (stored_authority_is_set(matrix->method.authority))
        add_authority(matrix->method_authority(), out);
    else
        add_authority(authority(authority_epsg, position_vector ? 1053 : 1056), out);
    return true;
}

// A shorter alternative to write_helmert for geocentric coordinates: the rotation convention alone
// chooses between codes 1033 and 1032. A stored method, a rotation centre and fixed heights are
// not consulted.
bool wkt_writer::write_helmert_transformation(const transformation_matrix& matrix, wkt_object& out)
{
    out.clear();
    const bool position_vector = matrix.convention == rotation_convention::position_vector;
    out.keyword = kw_param_mt;
    out.add_quoted_value(position_vector ? method_position_vector : method_coordinate_frame);
    add_named_parameters(*this, translation_names, matrix.translation, matrix.length_unit, out);
    add_named_parameters(*this, rotation_names, matrix.rotation, matrix.angle_unit, out);
    add_unit_parameter(param_ppm, matrix.scale_difference, matrix.scale_unit, out);
    add_accuracy_parameter(accuracy_of(matrix), matrix.length_unit, out);
    add_authority(authority(authority_epsg, position_vector ? 1033 : 1032), out);
    return true;
}

// Appends to the node without clearing it, because the polynomial block already holds its name and
// the companion's parameters by this point.
bool wkt_writer::write_polynomial_coefficients(const transformation_polynomial* polynomial, wkt_object& out)
{
    if (polynomial == nullptr)
        return false;
    const point3& offsets = polynomial->evaluation_point;
    const unit_of_measure degree = unit_of_measure_degree();
    // An offset of zero has no effect and is omitted. The first two are angles in degrees, the
    // third is a height in metres.
    if (!is_zero(offsets[0]))
        add_unit_parameter(param_x_offset, offsets[0], degree, out);
    if (!is_zero(offsets[1]))
        add_unit_parameter(param_y_offset, offsets[1], degree, out);
    if (!is_zero(offsets[2]))
        add_unit_parameter(param_z_offset, offsets[2], unit_of_measure_meter(), out);
    add_number_parameter(param_src_factor, polynomial->source_scaling, out);
    add_number_parameter(param_tgt_factor, polynomial->target_scaling, out);
    const std::vector<double>& a = polynomial->first_coefficients();
    const std::vector<double>& b = polynomial->second_coefficients();
    // The coefficients form a square table stored row by row, so the side is the root of their
    // number: 16 coefficients give 4. The side is taken from the first list and used for both.
    const auto n = static_cast<int32_t>(std::sqrt(static_cast<double>(a.size())));
    add_number_parameter(param_dim, n, out);
    for (const auto* list : {&a, &b})
    {
        const std::string& prefix = list == &a ? param_a : param_b;
        for (int32_t i = 0; i < n; ++i)
            for (int32_t j = 0; j < n; ++j)
            {
                // With a side of 4, the coefficient for i of 1 and j of 2 sits at position 6. The
                // size test protects against a second list that is shorter than the first.
                const auto at = static_cast<size_t>(i * n + j);
                if (at < list->size())
                    add_number_parameter(prefix + coefficient_suffix(i, j), (*list)[at], out);
            }
    }
    return true;
}

std::string wkt_writer::polynomial_coefficients_wkt(const transformation_polynomial* polynomial)
{
    wkt_object node;
    return text_of(write_polynomial_coefficients(polynomial, node), node);
}

// Shared by the two named grid formats. The format text serves both as a check against the grid's
// own format and, in upper case, as the method name. The default code applies when the grid has no
// usable method authority.
bool wkt_writer::write_grid_format(const transformation_grid& grid, const std::string& format,
                                   int32_t default_code, wkt_object& out)
{
    out.clear();
    const shift_grid* shift = grid.shift();
    if (shift == nullptr || grid_file_format_name(shift->file_format) != format)
        return false;
    out.keyword = kw_param_mt;
    out.add_quoted_value(upper_case(format));
    // Adds the companion Helmert parameters, if there is a companion, between the name and the
    // files.
    write_helmert(grid.companion(), out, true, false);
    if (format == "nadcon")
    {
        // This format keeps latitudes and longitudes in separate files. The second file is the
        // latitude one, so it is written first.
        add_text_parameter(param_latitude_difference_file, shift->second_file, out);
        add_text_parameter(param_longitude_difference_file, shift->first_file, out);
    }
    else
        add_text_parameter(param_latitude_and_longitude_difference_file, shift->first_file, out);
    add_accuracy_parameter(accuracy_of(grid), grid.length_unit, out);
    const authority method = grid.method_authority();
    add_authority(method.code > 0 && !method.name.empty() ? method : authority(authority_epsg, default_code),
                  out);
    return true;
}

bool wkt_writer::write_nadcon(const transformation_grid& grid, wkt_object& out)
{
    // EPSG 9613 is the NADCON method.
    return write_grid_format(grid, "nadcon", 9613, out);
}

bool wkt_writer::write_ntv2(const transformation_grid& grid, wkt_object& out)
{
    // EPSG 9615 is the NTv2 method.
    return write_grid_format(grid, "ntv2", 9615, out);
}

// Describes a grid that works in projected coordinates as three steps: project with the source
// projection, apply the shift, then undo the target projection. The children must stay in this
// order, as a concatenation is applied from first to last.
bool wkt_writer::write_grid_transformation(const transformation_grid& grid, wkt_object& out)
{
    out.clear();
    const shift_grid* shift = grid.shift();
    if (shift == nullptr)
        return false;
    // Adds the projection's parameters to a node that already has its keyword and name, then the
    // ellipsoid axes in that ellipsoid's own unit. An axis of 6378137 with a factor of 1000
    // becomes 6378.137. An unusable factor counts as 1.
    const auto add_step = [&](const map_projection& step, wkt_object& node)
    {
        write_projection(step, node, false);
        const unit_of_measure& unit = step.shape.unit;
        const double factor = unit.factor > unit_tolerance ? unit.factor : 1.0;
        add_unit_parameter(param_semi_major, step.shape.semi_major_axis / factor, unit, node);
        add_unit_parameter(param_semi_minor, step.shape.semi_minor_axis / factor, unit, node);
    };
    const map_projection* forward = grid.source_projection();
    if (forward != nullptr)
    {
        out.keyword = kw_concat_mt;
        wkt_object step;
        step.keyword = kw_param_mt;
        step.add_quoted_value(forward->stored_method_name());
        add_step(*forward, step);
        out.add_child(step);
    }
    wkt_object element;
    if (write_grid_shift(*shift, element))
    {
        // Accuracy and authority belong to the grid step itself, so they are put inside it and not
        // on the surrounding concatenation.
        add_accuracy_parameter(accuracy_of(grid), grid.length_unit, element);
        add_authority(grid.method_authority(), element);
        out.add_child(element);
    }
    // The inverse step is written just when there was a forward one, since there is otherwise no
    // projected coordinate to turn back.
    if (forward != nullptr)
        if (const map_projection* inverse = grid.target_projection())
        {
            wkt_object step;
            step.keyword = kw_inverse_mt;
            step.add_quoted_value(inverse->name);
            add_step(*inverse, step);
            out.add_child(step);
        }
    return true;
}

bool wkt_writer::write_geographic_transformation(const transformation& given, wkt_object& out)
{
    const auto* geographic = dynamic_cast<const transformation_geographic*>(&given);
    if (geographic == nullptr)
        return false;
    // Transformations may come without units, so metres and degrees stand in. The offsets are not
    // converted; the fallback supplies the unit written with them.
    const unit_of_measure length = unit_or_default(given.length_unit, unit_of_measure_meter());
    const unit_of_measure angle = unit_or_default(given.angle_unit, unit_of_measure_degree());
    const point3& offsets = given.offsets();
    const std::string* name = nullptr;
    switch (given.variant())
    {
    case 0:
        // A height offset makes the method three-dimensional. The height parameter is written in
        // both cases, so the name is what differs.
        name = is_zero(offsets[2]) ? &method_geographic_offset_2d : &method_geographic_offset_3d;
        break;
    case 1:
        name = &method_standard_molodensky;
        break;
    case 2:
        name = &method_abridged_molodensky;
        break;
    case 3:
        name = &method_iterative_molodensky;
        break;
    default:
        // An unknown variant is refused before the keyword is set, so no half-named block results.
        return false;
    }
    out.keyword = kw_param_mt;
    out.add_quoted_value(*name);
    // Variant 0 shifts latitude and longitude directly, so its first two offsets are angles. The
    // Molodensky variants take a shift of the ellipsoid's centre, where all three are lengths.
    if (given.variant() == 0)
    {
        add_unit_parameter(param_ex, offsets[0], angle, out);
        add_unit_parameter(param_ey, offsets[1], angle, out);
    }
    else
    {
        add_unit_parameter(param_dx, offsets[0], length, out);
        add_unit_parameter(param_dy, offsets[1], length, out);
    }
    add_unit_parameter(param_dz, offsets[2], length, out);
    add_accuracy_parameter(accuracy_of(given), length, out);
    add_authority(authority(authority_epsg, given.method_code()), out);
    return true;
}
} // namespace Vek::geo2::wkt
