/*
 * Writes grid shifts, geoid models, vertical offsets, complete vertical transforms and engineering
 * grids as WKT, and derives a short tag from an engineering grid's text. A vertical transform is
 * assembled from the others: it writes each model in turn, collecting a reference datum name and a
 * file unit on the way, and uses these to choose the horizontal system that goes with the models.
 * The coordinate manager supplies the datums and projections for that step. A writer may leave a
 * partly filled node when it returns false, so the result has to be checked before the node is
 * used.
 */
#include "geo2/coordmgr/wkt_writer/wkt_writer.h"

#include "geo2/items/models/grid_model_codes.h"
#include "geo2/wkt/wkt_keywords.h"

#include <cmath>
#include <cstdio>
#include <string_view>

namespace Vek::geo2::wkt
{
namespace
{
// The spacing of doubles just above 1, so a factor is treated as 1 when it differs by no more than
// one such step.
constexpr double zero_tolerance = 2.220446049250313e-16;
constexpr double degrees_per_radian = 57.29577951308232;
constexpr int32_t metres_file_unit = 3;
constexpr int32_t units_file_unit = 4;

// The value in the unit when the unit has a usable factor.
double in_unit(double metres, const unit_of_measure& unit)
{
    // Dividing converts from metres: 0.3048 metres in a unit with factor 0.3048 gives 1. A factor
    // at or below the tolerance leaves the value in metres.
    return unit.factor > unit_tolerance ? metres / unit.factor : metres;
}

void erase_all(std::string& text, std::string_view part)
{
    // The search resumes where the part was removed, because the following text has moved there:
    // in "[[" both brackets are found at position 0. The part must not be empty, since an empty
    // one would match forever.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
}
} // namespace

bool wkt_writer::write_grid_shift(const shift_grid& shift, wkt_object& out)
{
    out.clear();
    out.keyword = kw_param_mt;
    out.add_quoted_value(method_grid_shift);
    // The low four bits hold the coordinate kind and the higher bits are ignored here, so 0x12
    // gives 2, the geographic kind.
    const int32_t position = shift.type_code & 0x0F;
    const std::string* coordinates = position == 2   ? &method_geographic
                                     : position == 4 ? &method_topocentric
                                                     : nullptr;
    const std::string* interpolation = shift.interpolation == 0   ? &kind_bilinear
                                       : shift.interpolation == 1 ? &kind_spline
                                                                  : nullptr;
    // A kind or interpolation without a WKT name refuses the whole grid before any parameter is
    // added.
    if (coordinates == nullptr || interpolation == nullptr)
        return false;
    add_text_parameter(param_coordinates, *coordinates, out);
    add_text_parameter(model_param_interpolation_method, *interpolation, out);
    add_text_parameter(model_param_file_format, grid_file_format_name(shift.file_format), out);
    // A factor of 1 changes nothing and is left out; the same holds for y and z below.
    if (std::fabs(shift.x_factor - 1.0) > zero_tolerance)
        add_number_parameter(param_x_factor, shift.x_factor, out);
    if (std::fabs(shift.y_factor - 1.0) > zero_tolerance)
        add_number_parameter(param_y_factor, shift.y_factor, out);
    if (std::fabs(shift.z_factor - 1.0) > zero_tolerance)
        add_number_parameter(param_z_factor, shift.z_factor, out);
    if (!shift.first_file.empty())
    {
        // The same pair of files is named by the coordinate kind: eastings and northings for the
        // topocentric kind, longitudes and latitudes for the geographic one. The first file is the
        // east-west one in both cases.
        const bool projected = position == 4;
        add_text_parameter(projected ? param_easting_difference_file : param_longitude_difference_file,
                           shift.first_file, out);
        add_text_parameter(projected ? param_northing_difference_file : param_latitude_difference_file,
                           shift.second_file, out);
        return true;
    }
    // A single file is considered when there is no first file of a pair. With neither, the grid
    // has no data to point to and is refused.
    if (!shift.single_file.empty())
    {
        add_text_parameter(model_param_geoid_model_file, shift.single_file, out);
        return true;
    }
    return false;
}

std::string wkt_writer::grid_shift_wkt(const shift_grid& shift)
{
    wkt_object node;
    return text_of(write_grid_shift(shift, node), node);
}

bool wkt_writer::write_geoid_model(const geoid_model& model, wkt_object& out)
{
    out.clear();
    if (!model.is_valid())
        return false;
    // The validity test above has to come first, because the held geoid is dereferenced here
    // without a null check.
    const geoid& parameters = *model.held_geoid();
    out.keyword = kw_param_mt;
    // The correction model gets its own method name; any other kind is written as a geoid height
    // model.
    out.add_quoted_value(model.model_type() == vertical_model_kind::height_correction_model
                             ? model_method_height_correction_model
                             : model_method_geoid_height_model);
    add_text_parameter(model_param_geoid_model_name, parameters.name, out);
    add_text_parameter(model_param_geoid_model_file, parameters.file_name(), out);
    add_text_parameter(model_param_model_datum_name, model.geodetic_datum_name, out);
    add_text_parameter(model_param_file_format, upper_case(parameters.file_format_name()), out);
    add_text_parameter(model_param_file_type, kind_binary, out);
    // Two units are involved: first_unit describes the numbers in the file, while second_unit
    // applies to the accuracy and to the model as a whole.
    add_unit_only_parameter(model_param_file_unit, parameters.first_unit, out);
    add_text_parameter(model_param_interpolation_method, parameters.interpolation_name(), out);
    // Mask and accuracy are optional, so they are asked for before being read and written.
    if (parameters.has_value(grid_model_parameter_id_t::data_mask))
        add_number_parameter(model_param_data_mask, parameters.data_mask(), out);
    if (parameters.has_value(grid_model_parameter_id_t::default_accuracy))
        add_accuracy_parameter(parameters.default_accuracy(), parameters.second_unit, out);
    add_text_parameter(key_vek_id, std::to_string(parameters.code()), out);
    add_unit(parameters.second_unit, out);
    add_authority(model.method_authority(), out);
    return true;
}

std::string wkt_writer::geoid_model_wkt(const geoid_model& model)
{
    wkt_object node;
    return text_of(write_geoid_model(model, node), node);
}

bool wkt_writer::write_vertical_offset(const fixed_vertical_offset& model, wkt_object& out)
{
    out.clear();
    if (!model.is_valid())
        return false;
    out.keyword = kw_param_mt;
    out.add_quoted_value(model_method_vertical_offset);
    // The offset is held in metres and converted to the model's unit, so that the number agrees
    // with the unit written beside it.
    add_unit_parameter(param_vertical_offset, in_unit(model.offset_metres(), model.second_unit),
                       model.second_unit, out);
    if (model.has_value(grid_model_parameter_id_t::default_accuracy))
        add_accuracy_parameter(model.default_accuracy(), model.second_unit, out);
    add_unit(model.second_unit, out);
    // A stored method authority wins if it is complete. Otherwise the EPSG code for a vertical
    // offset, 9616, is used, so the element has an authority in either case.
    const authority stored = model.method_authority();
    if (stored.code > 0 && !stored.name.empty())
        add_authority(stored, out);
    else
        add_authority(authority(authority_epsg, 9616), out);
    return true;
}

std::string wkt_writer::vertical_offset_wkt(const fixed_vertical_offset& model)
{
    wkt_object node;
    return text_of(write_vertical_offset(model, node), node);
}

// Besides writing the model, this reports what the horizontal system needs. The first model with a
// datum name settles reference_name, while file_unit is overwritten by each later model that holds
// a geoid. Both may be set even if the model itself is then refused.
bool wkt_writer::write_vertical_model(const vertical_model& model, std::string& reference_name,
                                      int32_t& file_unit, wkt_object& out)
{
    out.clear();
    switch (model.model_type())
    {
    case vertical_model_kind::geoid_model:
    case vertical_model_kind::geoid_height_model:
    case vertical_model_kind::height_correction_model:
    {
        // The reported kind is not enough to reach the members, so the actual type is checked too,
        // and a mismatch refuses the model.
        const auto* geoid_form = dynamic_cast<const geoid_model*>(&model);
        if (geoid_form == nullptr)
            return false;
        if (reference_name.empty())
            reference_name = geoid_form->geodetic_datum_name;
        if (geoid_form->held_geoid() != nullptr)
            file_unit = geoid_form->held_geoid()->file_unit();
        return write_geoid_model(*geoid_form, out);
    }
    case vertical_model_kind::fixed_height_offset:
    {
        const auto* offset = dynamic_cast<const fixed_vertical_offset*>(&model);
        if (offset == nullptr)
            return false;
        if (reference_name.empty())
            reference_name = offset->geodetic_datum_name;
        return write_vertical_offset(*offset, out);
    }
    default:
        return false;
    }
}

// Puts the children in the order models, horizontal system, vertical system and authority. The
// datum must have at least one entry in references, since the first one supplies the name and the
// authority.
bool wkt_writer::write_vertical_transform(const vertical_datum& vertical, coordinate_manager& manager,
                                          wkt_object& out)
{
    out.clear();
    if (vertical.models().empty())
        return false;
    out.keyword = kw_transform;
    out.add_quoted_value(vertical.references[0].name);

    wkt_object models;
    std::string reference_name;
    // Minus one means that no geoid has reported a file unit, and leads to a geographic system
    // below.
    int32_t file_unit = -1;
    for (const std::unique_ptr<vertical_model>& model : vertical.models())
    {
        const int32_t kind = model->model_type();
        const bool supported = kind == vertical_model_kind::geoid_model ||
                               kind == vertical_model_kind::geoid_height_model ||
                               kind == vertical_model_kind::height_correction_model ||
                               kind == vertical_model_kind::fixed_height_offset;
        // One unsupported model rejects the whole transform, since leaving it out would describe a
        // different chain of heights. The name already added is cleared away.
        if (!supported)
        {
            out.clear();
            return false;
        }
        wkt_object element;
        if (write_vertical_model(*model, reference_name, file_unit, element))
            models.add_child(element);
    }
    // Several models are wrapped in a concatenation in their stored order. A lone model becomes a
    // direct child, without the wrapper.
    if (vertical.models().size() >= 2)
    {
        models.keyword = kw_concat_mt;
        out.add_child(models);
    }
    else if (models.child_count() == 1)
        out.add_child(*models.child_at(0));

    if (!reference_name.empty())
    {
        wkt_object horizontal;
        const geodetic_datum* found = manager.find_geodetic_datum(reference_name);
        if (found != nullptr)
        {
            // The datum is copied before the manager is called again, so the writing below does
            // not depend on the pointer staying valid.
            const geodetic_datum datum = *found;
            // These two file units mean that the grid is laid out in projected coordinates, so the
            // projection belonging to the datum is looked up. If there is none, the geographic
            // system is written instead.
            const bool projected_grid = file_unit == metres_file_unit || file_unit == units_file_unit;
            const int32_t index = manager.geodetic_datum_index(reference_name);
            const geo2::projection* projection =
                projected_grid && index >= 0 ? manager.projection_of_datum(index) : nullptr;
            if (projection != nullptr)
            {
                const geo2::projection held = *projection;
                if (write_projected_crs(manager, held, datum, nullptr, horizontal, true))
                    out.add_child(horizontal);
            }
            else if (write_geographic_crs(datum, nullptr, horizontal, true))
                out.add_child(horizontal);
        }
        else if (const geodetic_datum* first = manager.geodetic_datum_at(0))
        {
            const geodetic_datum datum = *first;
            if (write_geographic_crs(datum, nullptr, horizontal, true))
                out.add_child(horizontal);
        }
    }
    wkt_object system;
    if (write_vertical_crs(vertical, system, true))
        out.add_child(system);
    add_authority(vertical.references[0].authority, out);
    return true;
}

std::string wkt_writer::vertical_transform_wkt(const vertical_datum& vertical, coordinate_manager& manager)
{
    wkt_object node;
    return text_of(write_vertical_transform(vertical, manager, node), node);
}

bool wkt_writer::write_engineering_grid(const engineering_grid& grid, wkt_object& out)
{
    const balanced_precision policy(std::max(options.extra_decimals, 0));
    // Built in a local node and handed over at the end, so a refused grid leaves the caller's node
    // as it was.
    wkt_object node;
    node.keyword = kw_param_mt;
    node.add_quoted_value(proj_engineering);
    const point3& local = grid.local_point_1;
    const point3& global = grid.global_point_1;
    node.add_child(make_parameter(param_x_local, local[0], policy));
    node.add_child(make_parameter(param_y_local, local[1], policy));
    node.add_child(make_parameter(param_z_local, local[2], policy));
    node.add_child(make_parameter(param_x_global, global[0], policy));
    node.add_child(make_parameter(param_y_global, global[1], policy));
    node.add_child(make_parameter(param_z_global, global[2], policy));
    if (grid.mode == local_grid_mode::one_point)
    {
        // The azimuths as defined: those of the y axes.
        const unit_of_measure degree = unit_of_measure_degree();
        // Index 1 picks the azimuth of the y axis. It is stored in radians, so a quarter turn of
        // 1.5708 is written as about 90.
        add_unit_parameter(param_azimuth_local, grid.local_azimuths[1] * degrees_per_radian, degree, node);
        add_unit_parameter(param_azimuth_global, grid.global_azimuths[1] * degrees_per_radian, degree, node);
        const point3 scales = local_grid_item::normalised(grid.local_scales);
        add_number_parameter(param_x_scale, scales[0], node);
        add_number_parameter(param_y_scale, scales[1], node);
    }
    else if (grid.mode == local_grid_mode::two_points)
    {
        // A second pair of points fixes rotation and scale, so neither is written here. Just x and
        // y are given for it.
        add_number_parameter(param_x_local_to, grid.local_point_2[0], node);
        add_number_parameter(param_y_local_to, grid.local_point_2[1], node);
        add_number_parameter(param_x_global_to, grid.global_point_2[0], node);
        add_number_parameter(param_y_global_to, grid.global_point_2[1], node);
    }
    else
        return false;
    out = node;
    return true;
}

std::string wkt_writer::engineering_grid_wkt(const engineering_grid& grid)
{
    wkt_object node;
    return text_of(write_engineering_grid(grid, node), node);
}

// Makes an eight-digit tag from the grid's WKT, so equal text gives equal tags. The number format
// and layout come from options, so tags are comparable when they were made under the same
// settings.
std::string wkt_writer::local_grid_tag(const engineering_datum& datum)
{
    std::string text;
    wkt_object node;
    if (datum.held_grid() != nullptr && write_engineering_grid(*datum.held_grid(), node))
        text = node.to_string(options.pretty);
    // Fixed words and punctuation are stripped so that mostly the numbers remain. Order matters:
    // removing the underscore before PARAM_MT would leave PARAMMT, which no entry matches.
    for (const std::string_view part :
         {std::string_view("PARAMETER"), std::string_view("PARAM_MT"), std::string_view("["),
          std::string_view("]"), std::string_view("local"), std::string_view("global"),
          std::string_view("scale"), std::string_view("rotation"), std::string_view("_"),
          std::string_view("engineering"), std::string_view("\""), std::string_view(",")})
        erase_all(text, part);
    // This is the 32-bit FNV-1a hash: exclusive-or first, then multiply, with overflow wrapping
    // modulo 2^32. Changing the constants or the order would change every tag. With no grid the
    // text is empty and the tag is the start value, 811c9dc5.
    uint32_t hash = 2166136261u;
    for (const char c : text)
    {
        // The cast keeps a character above 127 from being sign-extended and altering the upper
        // bits of the hash.
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    // Eight hexadecimal digits, padded with zeros, and the terminator.
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", hash);
    return digits;
}
} // namespace Vek::geo2::wkt
