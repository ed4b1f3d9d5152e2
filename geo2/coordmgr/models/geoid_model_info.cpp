/*
 * Reads the description of a geoid model from a WKT transform and turns it into grid model
 * parameters. parse keeps the text, builds the node tree and runs analyse, which sorts the child
 * nodes by role, fills in the coordinate systems and the identifier, and then calls
 * read_parameters for the values of the method. The role pointers point into the tree held in
 * definition, so they live only as long as that tree and are found again after a copy. A text that
 * cannot be analysed leaves the object empty. parameters, ellipsoid and wkt build their results
 * from the fields and the tree.
 */
#include "geo2/coordmgr/models/geoid_model_info.h"

#include "core/text/NumberConversions.h"
#include "core/text/StringFunctions.h"
#include "geo2/coordmgr/wkt_reader/wkt_reader.h"
#include "geo2/wkt/wkt_keywords.h"
#include "geo2/wkt/wkt_units.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <numbers>

namespace Vek::geo2::wkt
{
namespace
{
using parameter_id = grid_model_parameter_id_t;
using node = const_wkt_object_node;

// Identifiers up to this length are read as decimal codes, longer ones as hexadecimal.
constexpr size_t longest_code_identifier = 8;
const std::string vertical_offset_suffix = "Vertical Offset";
const std::string name_separator = " - ";

// The empty name and zero factor mark a unit that was not read, and parameters leaves such a unit
// out.
unit_of_measure empty_length_unit()
{
    return unit_of_measure(std::string(), std::string(), authority(), unit_kind::length, 0.0);
}

// The code of the node's direct AUTHORITY whose name is the authority given, or 0.
int32_t authority_code(const node* owner, const std::string& authority_name)
{
    if (owner == nullptr)
        return 0;
    const node* found = owner->child_with_value(kw_authority, authority_name);
    // The first value is the authority's name and the second its code. A missing node, a missing
    // code and a code that is no number all give 0.
    return found != nullptr && found->value_count() > 1 ? StringToInt(found->value(1), 0) : 0;
}

const node* parameter_of(const node* owner, const std::string& parameter_name)
{
    return owner == nullptr ? nullptr : owner->child_with_value(kw_parameter, parameter_name);
}

std::string parameter_text(const node* owner, const std::string& parameter_name)
{
    const node* found = parameter_of(owner, parameter_name);
    // A missing parameter and an empty one look alike in the result; callers that need the
    // difference ask parameter_of.
    return found != nullptr && found->value_count() > 1 ? found->value(1) : std::string();
}

std::string trimmed_right(std::string text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    return text;
}

// The text between the last "(" and the last ")" when the ")" follows the "(", else nothing.
bool last_parentheses(const std::string& text, size_t& open, size_t& close)
{
    open = text.rfind('(');
    close = text.rfind(')');
    return open != std::string::npos && close != std::string::npos && close > open;
}

// A two-digit year names the nearer century.
int32_t full_year(int32_t year)
{
    // So 8 becomes 2008, 19 becomes 2019, 20 becomes 1920 and 96 becomes 1996, while 2008 and -1
    // come back unchanged.
    if (year >= 0 && year <= 19)
        return 2000 + year;
    if (year >= 20 && year <= 99)
        return 1900 + year;
    return year;
}

// A decimal identifier read as the standard conversion reads it (blanks, a sign, then digits, whatever
// follows), or nothing when no digits come or the number is out of range.
bool read_decimal(const std::string& text, int32_t& value)
{
    size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])))
        ++start;
    // from_chars takes neither leading blanks nor a plus sign, so both are skipped by hand; a
    // minus sign it reads itself. Thus " +42x" gives 42.
    if (start < text.size() && text[start] == '+')
        ++start;
    const char* first = text.data() + start;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    return error == std::errc() && end != first;
}
} // namespace

geoid_model_info::geoid_model_info() : geoid_model_info(std::string()) {}

// A text that cannot be analysed does not throw from here on that account; the object is simply
// left empty, as after reset.
geoid_model_info::geoid_model_info(const std::string& text_value) : definition(std::string())
{
    parse(text_value);
}

geoid_model_info::geoid_model_info(const geoid_model_info& other)
    : identifier(other.identifier), identifier_is_code(other.identifier_is_code), name(other.name),
      display_name(other.display_name), file_name(other.file_name), method_code(other.method_code),
      transform_code(other.transform_code), vertical_crs_code(other.vertical_crs_code),
      geographic_crs_code(other.geographic_crs_code), horizontal_crs_code(other.horizontal_crs_code),
      file_unit(other.file_unit), value_unit(other.value_unit), has_data_mask(other.has_data_mask),
      data_mask(other.data_mask), has_accuracy(other.has_accuracy), accuracy(other.accuracy),
      reference_year(other.reference_year), area_name(other.area_name), file_format(other.file_format),
      file_type(other.file_type), interpolation_method(other.interpolation_method),
      method_name(other.method_name), transform_name(other.transform_name),
      vertical_crs_name(other.vertical_crs_name), geographic_crs_name(other.geographic_crs_name),
      file_path(other.file_path), definition(other.definition), text(other.text)
{
    // The copied document has nodes of its own: the references are found again in it.
    if (const node* transform = definition.find(kw_transform))
        classify_nodes(*transform);
}

geoid_model_info& geoid_model_info::operator=(geoid_model_info&& other) noexcept = default;

void geoid_model_info::clear_references()
{
    // The pointers are dropped without being followed, so this may run after the tree they pointed
    // into has been replaced.
    vertical_offset = false;
    operation = horizontal = geographic = source = target = nullptr;
}

void geoid_model_info::clear_fields()
{
    identifier = model_id();
    identifier_is_code = false;
    name.clear();
    display_name.clear();
    file_name.clear();
    method_code = transform_code = vertical_crs_code = geographic_crs_code = horizontal_crs_code = 0;
    file_unit = empty_length_unit();
    value_unit = empty_length_unit();
    has_data_mask = has_accuracy = false;
    data_mask = accuracy = 0.0;
    reference_year = 0;
    area_name.clear();
    file_format.clear();
    file_type.clear();
    interpolation_method.clear();
    method_name.clear();
    transform_name.clear();
    vertical_crs_name.clear();
    geographic_crs_name.clear();
    file_path.clear();
    clear_references();
}

// Also drops the text and the tree, which clear_fields must leave alone because analyse calls it
// while it still needs the tree.
void geoid_model_info::reset()
{
    clear_fields();
    text.clear();
    definition = const_wkt_object(std::string());
}

bool geoid_model_info::parse(const std::string& text_value)
{
    text = text_value;
    // The old role pointers are stale from here until analyse clears them, so nothing may use them
    // in between.
    definition = const_wkt_object(text);
    if (analyse())
        return true;
    reset();
    return false;
}

// Assigns roles to the direct children in the order they are written, a later child taking over a
// role from an earlier one. Returns true only when the operation, the horizontal, the geographic,
// the source and the target nodes were all found.
bool geoid_model_info::classify_nodes(const node& owner)
{
    clear_references();
    for (const node& child : owner.children())
    {
        if (child.is_keyword(kw_concat_mt))
        {
            // The operation sits one level deeper in a concatenated transform, and may be null if
            // there is no PARAM_MT inside. The flag later adds the vertical offset to the display
            // name.
            operation = child.child(kw_param_mt);
            vertical_offset = true;
        }
        else if (child.is_keyword(kw_param_mt))
            operation = &child;
        else if (child.is_keyword(kw_projcs) || child.is_keyword(kw_fitted_cs))
        {
            horizontal = &child;
            // A projected system is the horizontal one, but the source is the geographic system
            // inside it. If there is none, both pointers are null and the transform is refused
            // unless a later child supplies them.
            geographic = source = child.child(kw_geogcs);
        }
        else if (child.is_keyword(kw_geogcs))
            horizontal = geographic = source = &child;
        else if (child.is_keyword(kw_vert_cs))
        {
            // With two vertical systems the first becomes the source and the second the target.
            // With one, the source stays the geographic system.
            if (target != nullptr)
                source = target;
            target = &child;
        }
    }
    return operation != nullptr && horizontal != nullptr && geographic != nullptr && source != nullptr &&
           target != nullptr;
}

bool geoid_model_info::analyse()
{
    // clear_fields would wipe the identifier. It is carried over so that a text without one of its
    // own keeps the earlier identifier, while a failed parse still loses it through reset.
    const model_id kept = identifier;
    const bool kept_is_code = identifier_is_code;
    clear_fields();
    identifier = kept;
    identifier_is_code = kept_is_code;
    const node* transform = definition.find(kw_transform);
    if (transform == nullptr)
        return false;
    transform_name = transform->name();
    name = display_name = transform_name;
    // Past this test the role pointers are not null, and the lines below and read_parameters rely
    // on that.
    if (!classify_nodes(*transform))
        return false;

    vertical_crs_name = target->name();
    vertical_crs_code = authority_code(target, authority_epsg);
    geographic_crs_name = geographic->name();
    geographic_crs_code = authority_code(geographic, authority_epsg);
    horizontal_crs_code = authority_code(horizontal, authority_epsg);
    display_name = transform_name + name_separator + vertical_crs_name + name_separator + vertical_crs_name;
    transform_code = authority_code(transform, authority_epsg);

    if (const node* vek = transform->child_with_value(kw_authority, authority_vek); vek != nullptr)
    {
        const std::string written = vek->value_count() > 1 ? vek->value(1) : std::string();
        // The length alone decides: "12345678" is read as a decimal code, while nine or more
        // characters are read as hexadecimal.
        if (written.size() <= longest_code_identifier)
        {
            int32_t code = 0;
            // An authority entry without a code arrives here as empty text, so it makes the whole
            // analysis fail rather than leaving the identifier unset.
            if (!read_decimal(written, code))
                return false;
            identifier = model_id::from_code(code);
            identifier_is_code = true;
        }
        else
        {
            identifier = model_id::from_hex(written);
            identifier_is_code = false;
        }
    }
    else if (const node* id = transform->find_named(kw_parameter, key_vek_id); id != nullptr)
        identifier = model_id::from_code(id->value_count() > 1 ? StringToInt(id->value(1), 0) : 0);

    method_name = operation->name();
    method_code = authority_code(operation, authority_epsg);
    read_parameters();
    return true;
}

// Needs the operation node and the transform name, so analyse calls it last. Missing text
// parameters become empty strings, while the mask and the accuracy have flags of their own to tell
// a missing value from a zero.
void geoid_model_info::read_parameters()
{
    file_name = parameter_text(operation, model_param_geoid_model_file);
    // Without a model name the file name stands in, and the display name stays as analyse composed
    // it.
    if (parameter_of(operation, model_param_geoid_model_name) == nullptr)
        name = file_name;
    else
    {
        name = parameter_text(operation, model_param_geoid_model_name);
        size_t open = 0;
        size_t close = 0;
        std::string transform_part = transform_name;
        // Drops the last part in parentheses together with the blanks before it, so "Grid shift
        // (v2)" becomes "Grid shift".
        if (last_parentheses(transform_part, open, close))
            transform_part = trimmed_right(transform_part.erase(open, close - open + 1));
        std::string name_part = name;
        if (last_parentheses(name_part, open, close))
        {
            // The area must be copied out before the erase below changes the text. "Model A
            // (Norway)" gives the area "Norway" and the name part "Norway - Model A".
            area_name = name_part.substr(open + 1, close - open - 1);
            name_part = area_name + name_separator + trimmed_right(name_part.erase(open, close - open + 1));
        }
        // With the name part "Norway - Model A", the transform part "Grid shift" and the flag set,
        // the result is "Norway - Model A - Grid shift + Vertical Offset".
        display_name = name_part;
        if (!transform_part.empty())
            display_name += name_separator + transform_part;
        if (vertical_offset)
            display_name += " + " + vertical_offset_suffix;
    }
    file_format = parameter_text(operation, model_param_file_format);
    file_type = parameter_text(operation, model_param_file_type);
    interpolation_method = parameter_text(operation, model_param_interpolation_method);
    // The unit of the file is a node nested in a parameter, whereas the unit of the values is a
    // direct child of the operation.
    if (const node* unit = parameter_of(operation, model_param_file_unit);
        unit != nullptr && unit->first_child())
        read_wkt_unit(*unit->first_child(), file_unit);
    if (const node* unit = operation->child(kw_unit))
        read_wkt_unit(*unit, value_unit);
    if (const node* mask = parameter_of(operation, model_param_data_mask); mask != nullptr)
    {
        // The flag is set even if the parameter has no value, in which case the mask is worked out
        // from 0.0.
        has_data_mask = true;
        data_mask = effective_data_mask(
            StringToDouble(mask->value_count() > 1 ? mask->value(1) : std::string(), 0.0));
    }
    if (const node* found = parameter_of(operation, param_transformation_accuracy); found != nullptr)
    {
        has_accuracy = true;
        accuracy = StringToDouble(found->value_count() > 1 ? found->value(1) : std::string(), 0.0);
    }
    // A year that is given is taken as written. Only a number drawn from the file name goes
    // through full_year, so a 96 found there becomes 1996.
    if (parameter_of(operation, model_param_reference_year) != nullptr)
        reference_year = StringToInt(parameter_text(operation, model_param_reference_year), 0);
    else
        reference_year = full_year(ExtractInteger(file_name, -1));
}

// Builds the parameters from the fields read earlier. Optional values are set only when they were
// found, so the defaults of the result stay in force for the rest.
grid_model_parameters geoid_model_info::parameters() const
{
    grid_model_parameters result;
    // An object without an identifier, such as one left empty by a failed parse, gives default
    // parameters.
    if (identifier.is_zero())
        return result;
    result.set_code(identifier.code(), false);
    result.name = name;
    if (transform_code != 0)
        result.authority = authority(authority_epsg, transform_code);
    if (method_code != 0)
        result.set_method_authority(authority(authority_epsg, method_code));
    // The method name alone picks the model type; any name other than these two, an empty one
    // included, gives 1.
    if (method_name == model_method_geoid_height_model)
        result.set_model_type(11, false);
    else if (method_name == model_method_height_correction_model)
        result.set_model_type(12, false);
    else
        result.set_model_type(1, false);
    result.set_text(parameter_id::file_name, file_name, false);
    if (!file_path.empty())
        result.set_text(parameter_id::file_path, std::filesystem::path(file_path).string(), false);
    result.set_text(parameter_id::file_format, file_format, false);
    result.set_text(parameter_id::file_type, interpolation_method, false);
    result.set_text(parameter_id::interpolation, interpolation_method, false);
    // A unit counts only with both a usable factor and a name, which rules out the empty unit set
    // by clear_fields.
    if (file_unit.factor > unit_tolerance && !file_unit.name.empty())
        result.set_file_unit(file_unit, false);
    if (value_unit.factor > unit_tolerance && !value_unit.name.empty())
        result.set_value_unit(value_unit);
    if (has_data_mask)
        result.set_data_mask(data_mask, false);
    if (has_accuracy)
        result.set_default_accuracy(accuracy, false);
    const datum_ellipsoid shape = ellipsoid();
    // The ellipsoid is taken as a shape only if its semi-major axis is positive. Otherwise the
    // name of the geographic system is handed over in its place.
    if (shape.semi_major_axis > 0.0 && shape.semi_minor_axis >= 0.0)
    {
        result.set_ellipsoid(shape, false);
        if (!geographic_crs_name.empty())
            result.set_source_datum_name(geographic_crs_name, false);
    }
    else if (!geographic_crs_name.empty())
    {
        result.set_source_ellipsoid(geographic_crs_name, false);
        result.set_source_datum_name(geographic_crs_name, false);
    }
    if (!vertical_crs_name.empty())
        result.set_target_datum_name(vertical_crs_name, false);
    if (!area_name.empty())
    {
        using Vek::unit::radians;
        constexpr double pi = std::numbers::pi;
        // The text supplies only the name of the area, so the limits span the whole globe: a full
        // circle of longitude and latitudes from pole to pole.
        result.area =
            area_of_use_radians(area_name, radians(-pi), radians(pi), radians(-pi / 2), radians(pi / 2));
        result.validate_area();
    }
    return result;
}

// Read from the tree on each call instead of being stored. Without a SPHEROID node the result is
// undefined and nameless; if the node cannot be read it is undefined but keeps the node's name.
datum_ellipsoid geoid_model_info::ellipsoid() const
{
    const node* spheroid = geographic != nullptr ? geographic->find(kw_spheroid) : nullptr;
    if (spheroid == nullptr)
        return datum_ellipsoid_undefined(std::string());
    wkt_reader reader;
    datum_ellipsoid read;
    if (reader.read_spheroid(spheroid->to_wkt_object(), read))
        return read;
    return datum_ellipsoid_undefined(spheroid->name());
}

// Returns the text as it was given unless the transform has an EPSG code. With such a code, the
// authority_vek entry is taken out, as the EPSG code already identifies the transform.
std::string geoid_model_info::wkt() const
{
    if (transform_code == 0 || definition.find(kw_transform) == nullptr)
        return text;
    // The entry is removed from a copy that can be changed, so definition and the pointers into it
    // stay as they are.
    wkt_object copy = definition.to_wkt_object();
    if (wkt_object* transform = copy.find(kw_transform))
        if (const wkt_object* vek = transform->find_named(kw_authority, authority_vek))
            transform->remove_descendant(vek);
    return copy.to_string(false);
}

bool geoid_model_info::file_name_iequals(const std::string& value) const
{
    return StringEquals(value, file_name, true);
}
} // namespace Vek::geo2::wkt
