/*
 * Reads vertical datums and the height models attached to them. read_vertical_transformation first
 * finds the horizontal datum that the heights refer to, then walks the children, adding models
 * through read_vertical_model and reading the datum itself from VERT_CS. A model is either a fixed
 * offset or a geoid; for the latter read_geoid_model collects grid parameters and has create_geoid
 * build the object. The vertical_datum and the coordinate_manager are changed step by step, so a
 * failure can leave the work of earlier children in place.
 */
#include "core/text/NumberConversions.h"
#include "geo2/coordmgr/wkt_reader/transformation_names.h"
#include "geo2/coordmgr/wkt_reader/wkt_reader.h"
#include "geo2/grids/geoids/geoid_registry.h"
#include "geo2/grids/geoids/vertical_datum_geoids.h"
#include "geo2/items/settings/geodetic_settings.h"
#include "geo2/wkt/wkt_keywords.h"
#include "geo2/wkt/wkt_units.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace Vek::geo2::wkt
{
namespace
{
using parameter_id = grid_model_parameter_id_t;

// Reference for local models with pro or tin interpolation; read_vertical_model later looks it up
// as if it were a datum name.
const std::string local_geoid_reference = "Local Geoid Height Model";
constexpr int32_t local_geoid_code = 900;
const std::string file_unit_meters = "meters";
const std::string file_unit_degrees = "degrees";
const std::string interpolation_pro = "pro";

// The data mask as written, or nothing for a text that does not start with a number in range.
bool read_mask(const std::string& text, double& mask)
{
    // strtod signals a range error through errno and does not clear it, hence the reset. An end
    // still at the start means no number was read. Text after the number is accepted, so "-9999 m"
    // gives -9999.
    errno = 0;
    char* end = nullptr;
    const double x = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || errno == ERANGE || !std::isfinite(x))
        return false;
    mask = x;
    return true;
}

// A unit read from the node's own UNIT child, starting from metre.
unit_of_measure node_unit_or_metre(const wkt_object& node)
{
    unit_of_measure unit = unit_of_measure_meter();
    // Without a UNIT child the metre set above is returned.
    if (const wkt_object* found = node.child(kw_unit))
        read_wkt_unit(*found, unit);
    return unit;
}
} // namespace

// Returns the number that the switch in read_geoid_model works with. 0 is a real id, given for
// key_vek_id, so only -1 means unknown. The comparisons are exact, so the name must already be in
// its normalised form.
int32_t grid_model_parameter_id(const std::string& name)
{
    if (name == model_param_geoid_model_name || name == model_param_shift_model_name)
        return 1;
    if (name == model_param_geoid_model_file || name == model_param_shift_model_file)
        return 14;
    if (name == model_param_file_format)
        return 15;
    if (name == model_param_file_type)
        return 17;
    if (name == model_param_interpolation_method)
        return 18;
    if (name == model_param_data_mask)
        return 20;
    if (name == model_param_file_unit)
        return 22;
    if (name == param_transformation_accuracy)
        return 26;
    if (name == key_vek_id)
        return 0;
    // Normalised once, on the first call that gets this far, so that it has the same form as the
    // names it is compared with.
    static const std::string ellipsoid = normalised_name(method_ellipsoid);
    if (name == model_param_model_datum_name || name == ellipsoid)
        return 7;
    return -1;
}

bool wkt_reader::read_vertical_cs(const wkt_object& node, vertical_datum& datum)
{
    if (!node.is_keyword(kw_vert_cs))
        return append_error("Not of type vertical_cs");
    if (node.value_count() == 0)
        return append_error("Not enough parameters in vertical_cs parameter list. ");
    datum.name = node.name();
    for (const wkt_object& child : node.children())
    {
        if (child.is_keyword(kw_vert_datum))
        {
            if (child.value_count() == 0)
                return append_error("Not enough parameters in vertical datum parameter list. ");
            datum.identity.name = child.name();
            read_datum_authority(child, datum);
        }
        else if (child.is_keyword(kw_unit))
        {
            // Starting from an unknown kind shows whether the text settled it. If it did not, the
            // new unit takes over the kind the datum's unit had before.
            unit_of_measure unit(1.0, unit_kind::unknown);
            read_wkt_unit(child, unit);
            if (unit.kind == unit_kind::unknown)
                unit.kind = datum.unit.kind;
            datum.unit = unit;
            datum.validate_unit();
        }
    }
    read_item_authority(node, datum);
    return true;
}

// Builds a geoid from a PARAM_MT. type reports the kind of model and reference the name of the
// datum it refers to; reference can stay empty, and read_vertical_model then fills in its own
// datum name.
bool wkt_reader::read_geoid_model(const wkt_object& given, std::unique_ptr<geoid>& out, int32_t& type,
                                  std::string& reference)
{
    out.reset();
    type = 0;
    reference.clear();
    const wkt_object& node = container_element(given);
    if (!node.is_keyword(kw_param_mt) || node.value_count() == 0)
        return append_error("Geoid not of PARAM_MT type. ");
    std::string model_name = node.name();
    bool local = false;
    // A name that is neither of the two model names marks a local model, unless a model name
    // parameter in the list cancels that.
    if (model_name == model_method_height_correction_model)
        type = vertical_model_kind::height_correction_model;
    else
    {
        type = vertical_model_kind::geoid_height_model;
        local = model_name != model_method_geoid_height_model;
    }

    const wkt_parameter_list list = read_parameter_list(node);
    // A model read from a definition is a model even without a code text: -1 would mark it code-less,
    // which no geoid can be made from.
    grid_model_parameters parameters;
    parameters.set_code(0, false);
    parameters.set_file_unit(file_unit_meters, false);
    std::string interpolation;
    std::string file_name;
    // Records may come in any order and a repeated one overwrites the earlier value; unknown names
    // are passed over without a message.
    for (const wkt_parameter& record : list)
    {
        switch (grid_model_parameter_id(record.name))
        {
        // A model name parameter replaces the PARAM_MT name and ends the local treatment, so the
        // name is then no longer taken as a file format.
        case 1:
            model_name = record.value;
            local = false;
            break;
        // Here the record's unit counts, not its value text.
        case 22:
            parameters.set_file_unit(record.unit, false);
            break;
        case 7:
            reference = record.value;
            break;
        case 20:
        {
            double mask = 0.0;
            // An unreadable mask is left unset and does not fail the model.
            if (read_mask(record.value, mask))
                parameters.set_data_mask(effective_data_mask(mask), false);
            break;
        }
        case 18:
            interpolation = record.value;
            parameters.set_text(parameter_id::interpolation, record.value, false);
            break;
        case 14:
            file_name = record.value;
            parameters.set_text(parameter_id::file_name, record.value, false);
            break;
        case 0:
            parameters.set_text(parameter_id::code, record.value, false);
            break;
        case 15:
            parameters.set_text(parameter_id::file_format, record.value, false);
            break;
        case 17:
            parameters.set_text(parameter_id::file_type, record.value, false);
            break;
        case 26:
            parameters.set_text(parameter_id::default_accuracy, record.value, false);
            break;
        default:
            break;
        }
    }
    if (local)
    {
        // A PARAM_MT named after a file format stands for a local model in that format.
        parameters.set_file_format(model_name, false);
        // Both branches overwrite a reference or file unit read in the loop. With pro or tin
        // interpolation the model gets the fixed reference, code 900 and metres; otherwise the
        // file's own name serves as reference and the unit is degrees.
        if (interpolation == interpolation_pro || interpolation == kind_tin)
        {
            reference = local_geoid_reference;
            parameters.set_code(local_geoid_code, false);
            parameters.set_file_unit(file_unit_meters, false);
        }
        else
        {
            reference = file_name;
            parameters.set_file_unit(file_unit_degrees, false);
        }
    }
    else
        parameters.name = model_name;

    parameters.set_second_unit(node_unit_or_metre(node));

    // The path is set only if both lookups give a result and the found one is a regular file. The
    // error_code overload reports file system errors without throwing. If no path is set,
    // create_geoid is still tried with the other parameters.
    const std::filesystem::path located = settings::locate_file(file_name, settings::folder_kind::geoid);
    const std::filesystem::path found = settings::find_file(file_name, settings::folder_kind::geoid);
    std::error_code ignored;
    if (!file_name.empty() && !located.empty() && !found.empty() &&
        std::filesystem::is_regular_file(found, ignored))
        parameters.set_file_path(located.string(), false);

    out = create_geoid(parameters);
    if (out == nullptr)
        return append_error(
            "Could not construct geoid object - file type or interpolation method not supported. ");
    return true;
}

bool wkt_reader::read_vertical_model(const wkt_object& given, const std::string& datum_name,
                                     int32_t datum_index, vertical_datum& datum, coordinate_manager& manager)
{
    const wkt_object& node = container_element(given);
    if (!node.is_keyword(kw_param_mt))
        return append_error("Vertical model not of type param_mt.");
    if (node.value_count() == 0)
        return append_error("Vertical model does not have enough parameters.");
    const wkt_parameter_list list = read_parameter_list(node);

    vertical_model* model = nullptr;
    if (is_vertical_offset_model_name(node.name()))
    {
        wkt_parameter offset;
        // An offset model without its offset parameter ends here, and this function adds no
        // message for it.
        if (!list.get(param_vertical_offset, offset))
            return false;
        // The offset is tied to the geodetic datum already stored in the vertical datum, not to
        // datum_name and datum_index, which serve the geoid branch.
        model = datum.add_fixed_offset(offset.number(), node_unit_or_metre(node), datum.geodetic_datum_name,
                                       datum.geodetic_datum_index);
    }
    else
    {
        std::unique_ptr<geoid> read;
        int32_t type = 0;
        std::string reference;
        if (!read_geoid_model(node, read, type, reference))
            return false;
        // A model without a reference takes the transformation's horizontal datum. An unknown
        // reference keeps its name but borrows that datum's index: a name not found, with
        // datum_index 0, is added under its own name with index 0.
        if (reference.empty())
            reference = datum_name;
        int32_t index = manager.geodetic_datum_index(reference);
        if (index < 0)
            index = datum_index;
        const geodetic_datum* horizontal = index >= 0 ? manager.geodetic_datum_at(index) : nullptr;
        // The ellipsoid goes to the geoid before add_geoid_model receives it, and afterwards to
        // the resulting model as well.
        if (horizontal != nullptr)
            read->set_source_ellipsoid(horizontal->ellipsoid, false);
        model = add_geoid_model(datum, read.get(), reference, index, type);
        if (model != nullptr && horizontal != nullptr)
            model->set_source_ellipsoid(horizontal->ellipsoid, false);
    }
    // Covers both branches, so the steps below can use model without a test.
    if (model == nullptr)
        return false;
    wkt_parameter accuracy;
    if (list.get(param_transformation_accuracy, accuracy))
        model->set_default_accuracy(accuracy.number(), false);
    authority method_authority;
    if (read_child_authority(given, method_authority))
        model->set_method_authority(method_authority);
    return true;
}

// Determines the horizontal datum as a name and an index in the manager. A PROJCS comes first,
// then a GEOGCS, then the manager's datum 0; on success the index is zero or more.
bool wkt_reader::find_vertical_reference(const wkt_object& node, std::string& datum_name,
                                         int32_t& datum_index, coordinate_manager& manager)
{
    const std::string no_geographic =
        "No geographic CRS found - Vertical to vertical transformations are not currently supported. ";
    datum_index = -1;
    // PROJCS is looked for first because it contains a GEOGCS of its own, which the second test
    // could otherwise pick up.
    if (const wkt_object* projcs = node.find(kw_projcs))
    {
        // If the manager already has a projection map and a datum 0, that datum is used and the
        // PROJCS text is not read.
        if (manager.projection.map() != nullptr && manager.geodetic_datum_at(0) != nullptr)
        {
            datum_name = manager.geodetic_datum_at(0)->name;
            datum_index = 0;
        }
        else
        {
            if (!read_projected_crs(*projcs, datum_name, manager))
                return false;
            datum_index = manager.geodetic_datum_index(datum_name);
        }
    }
    else if (const wkt_object* geogcs = node.find(kw_geogcs))
    {
        datum_name = geogcs->name();
        datum_index = manager.geodetic_datum_index(datum_name);
        // A registered name is used as it stands, without reading the element. An unknown one
        // needs a full definition, so a GEOGCS that is only a name fails.
        if (datum_index < 0)
        {
            geodetic_datum read;
            unit_of_measure unit(1.0, unit_kind::unknown);
            std::unique_ptr<transformation> unused;
            if (geogcs->child_count() == 0 || !read_geographic_cs(*geogcs, read, unit, unused))
                return append_error("Vertical transformation referred to a non-existent horizontal CRS. ");
            datum_index = manager.add_geodetic_datum(read);
        }
    }
    else
    {
        // Without a horizontal CRS in the text, the manager's datum 0 can serve, but only beside
        // exactly one VERT_CS; two would describe a vertical to vertical step.
        if (node.count_keyword(kw_vert_cs) != 1 || manager.geodetic_datum_at(0) == nullptr)
            return append_error(no_geographic);
        datum_name = manager.geodetic_datum_at(0)->name;
        datum_index = 0;
    }
    // Catches a datum name that has no index in the manager even after a projected CRS was read.
    if (datum_index < 0)
        return append_error(no_geographic);
    return true;
}

bool wkt_reader::read_vertical_transformation(const wkt_object& given, vertical_datum& datum,
                                              coordinate_manager& manager)
{
    const wkt_object& node = container_element(given);
    if (!node.is_keyword(kw_transform))
        return append_error("Vertical transformation not of type transform. ");
    if (node.child_count() == 0)
        return append_error("No elements in vertical transformation. ");
    std::string datum_name;
    int32_t datum_index = -1;
    // This comes before the loop because the models need the datum name and index, wherever the
    // CRS stands among the children.
    if (!find_vertical_reference(node, datum_name, datum_index, manager))
        return false;

    bool result = true;
    authority owner;
    bool authorised = false;
    // Children are handled in text order and the first failing one ends the read. Inside a
    // CONCAT_MT the remaining models are still tried, so their messages are recorded before the
    // result is tested.
    for (const wkt_object& child : node.children())
    {
        if (child.is_keyword(kw_param_mt))
            result = read_vertical_model(child, datum_name, datum_index, datum, manager) && result;
        else if (child.is_keyword(kw_concat_mt))
        {
            if (child.child_count() == 0)
                result = append_error("No models in concat_mt list of vertical transformation. ");
            for (const wkt_object& model : child.children())
                result = read_vertical_model(model, datum_name, datum_index, datum, manager) && result;
        }
        else if (child.is_keyword(kw_vert_cs))
            result = read_vertical_cs(child, datum);
        else if (child.is_keyword(kw_authority))
        {
            authority read;
            // The last AUTHORITY child decides: an unusable one, with a negative code or an empty
            // name, turns authorised off again even if an earlier one was good.
            authorised = read_wkt_authority(child, read) && read.code >= 0 && !read.name.empty();
            if (authorised)
                owner = read;
        }
        if (!result)
            return false;
    }
    // Authority and name are assigned only after the loop, so a child that fails returns before
    // this function sets either of them.
    if (authorised)
    {
        datum.transformation_reference().authority = owner;
    }
    if (!node.name().empty())
        datum.transformation_reference().name = node.name();
    return true;
}

bool wkt_reader::read_vertical_transformation_text(const std::string& text, vertical_datum& datum,
                                                   coordinate_manager& manager)
{
    // The temporary wkt_object lives until the end of this full expression, so an element inside
    // it stays valid for the whole call.
    return read_vertical_transformation(container_element(wkt_object(text)), datum, manager);
}
} // namespace Vek::geo2::wkt
