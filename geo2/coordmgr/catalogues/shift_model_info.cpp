/*
 * Turns the WKT definition of a grid shift into a record, and the record into grid model
 * parameters. parse fills the fields from the TRANSFORM node and keeps a text, wkt hands that text
 * out, and parameters copies the fields over. Two static functions reduce a file name, one taken
 * from the definition and one from a data file, to a common key, and matches_file compares the
 * two. Fields that parse does not read, such as the units, the area name and the file format, have
 * to be set after it, because it clears them first.
 */
#include "geo2/coordmgr/catalogues/shift_model_info.h"

#include "core/files/FileSystem.h"
#include "core/text/StringFunctions.h"
#include "geo2/coordmgr/wkt_reader/wkt_reader.h"
#include "geo2/wkt/wkt_keywords.h"
#include "geo2/wkt/wkt_object.h"

#include <cctype>
#include <charconv>
#include <optional>

namespace Vek::geo2::wkt
{
namespace
{
constexpr const char* vek_authority = "VEK";
constexpr const char* epsg_authority = "EPSG";

// Drops the folder as well as the extension, so a key built on it does not depend on where the
// file lies.
std::string stem(const std::string& path)
{
    return FsRemoveExtension(FsFileName(path));
}

// Removes the first of the endings that the text ends with, compared exactly.
std::string without_ending(std::string text, std::initializer_list<const char*> endings)
{
    // One ending at most goes: "gridE" becomes "grid", and "gridX2C" is not caught by "X", since
    // it ends in "C", but by "X2C". The case counts, so "gride" stays whole.
    for (const char* ending : endings)
        if (StringEndsWith(text, ending, false))
        {
            text.erase(text.size() - std::char_traits<char>::length(ending));
            break;
        }
    return text;
}

// Gives 0 for a node without an EPSG authority, and the code below reads 0 as "no code".
int32_t epsg_code(const wkt_object& node)
{
    const wkt_object* found = node.child_with_value(kw_authority, epsg_authority);
    return found == nullptr ? 0 : found->int_value(1);
}

// Leading white space, an optional sign and at least one digit, within the 32-bit range.
std::optional<int32_t> decimal_code(const std::string& text)
{
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    if (at < text.size() && text[at] == '+')
        ++at;
    int32_t value = 0;
    // from_chars takes neither leading blanks nor a plus sign, hence the skipping above. It stops
    // at the first character that is not a digit, so "12ab" gives 12.
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    if (error != std::errc())
        return std::nullopt;
    return value;
}

// Sets all three outputs in every case. A spheroid that does not read leaves an undefined shape
// made with the spheroid's name, which parameters later recognises through is_defined.
void read_geographic_cs(const wkt_object& node, std::string& name, int32_t& code, datum_ellipsoid& shape)
{
    name = node.name();
    code = epsg_code(node);
    const wkt_object* spheroid = node.find(kw_spheroid);
    wkt_reader reader;
    if (spheroid == nullptr)
        shape = datum_ellipsoid_undefined("");
    else if (!reader.read_spheroid(*spheroid, shape))
        shape = datum_ellipsoid_undefined(spheroid->name());
}

// An inverse flattening of 0 counts as defined, since WKT writes a sphere that way.
bool is_defined(const datum_ellipsoid& shape)
{
    return shape.semi_major_axis > 0.0 && shape.inverse_flattening() >= 0.0;
}
} // namespace

// The text must not be a string held by this object, because the reset empties those before the
// text is read. A return of false comes before wkt_text is set, so that stays empty even when the
// name and the transformation code have been read.
bool shift_model_info::parse(const std::string& text)
{
    reset();
    const wkt_object tree(text);
    const wkt_object* transform = tree.find(kw_transform);
    if (transform == nullptr)
        return false;
    name = transform->name();
    transform_name = name;
    transformation_code = epsg_code(*transform);

    const wkt_object* vek = transform->child_with_value(kw_authority, vek_authority);
    if (vek != nullptr)
    {
        const std::string written = vek->value(1);
        // The length picks the notation: up to 8 characters are a decimal code, 9 or more a
        // hexadecimal identifier. A TRANSFORM without this authority is accepted and keeps the
        // default id.
        if (written.size() < 9)
        {
            const auto code = decimal_code(written);
            if (!code)
                return false;
            id = model_id::from_code(*code);
            id_is_code = true;
        }
        else
        {
            id = model_id::from_hex(written);
            id_is_code = false;
        }
    }

    int32_t geographic_systems = 0;
    for (const wkt_object& child : transform->children())
    {
        if (child.is_keyword(kw_geogcs))
        {
            // Order alone decides: the first GEOGCS is the source, the next the target. A third
            // would overwrite the target.
            if (geographic_systems++ == 0)
                read_geographic_cs(child, source_crs_name, source_crs_code, source_ellipsoid);
            else
                read_geographic_cs(child, target_crs_name, target_crs_code, target_ellipsoid);
            continue;
        }
        const wkt_object* method = child.is_keyword(kw_param_mt) ? &child : nullptr;
        // A chain counts through its grid shift step; a chain without one says nothing of the model.
        if (child.is_keyword(kw_concat_mt))
            method = child.child_with_value(kw_param_mt, "grid_shift");
        if (method == nullptr)
            continue;
        // A later method child replaces the name, code and accuracy taken from an earlier one.
        method_name = method->name();
        method_code = epsg_code(*method);
        const wkt_object* accuracy_node = method->child_with_value(kw_parameter, "transformation_accuracy");
        has_accuracy = accuracy_node != nullptr;
        accuracy = has_accuracy ? accuracy_node->double_value(1) : 0.0;
        for (const wkt_object& parameter : method->children())
            if (parameter.is_keyword(kw_parameter) && parameter.name().find("_file") != std::string::npos)
            {
                model_file = parameter_file_key(parameter.name(), parameter.value(1));
                break;
            }
    }

    wkt_text = text;
    // With a target code the given text stays as it is. Without one, the steps below look for a
    // projected system and a method, and if either is missing the parse still succeeds with the
    // given text.
    if (target_crs_code != 0)
        return true;
    const wkt_object* projected = tree.find(kw_projcs);
    if (projected == nullptr)
        return true;
    projected_crs_name = projected->name();
    projected_crs_code = epsg_code(*projected);
    const wkt_object* method = tree.find(kw_param_mt);
    if (method == nullptr)
        return true;
    wkt_object rebuilt = *projected;
    // A projected system "P" and a transform "T" give "P - T". With a new name and added children
    // the node is no longer the system its EPSG code denotes, so that code goes. It is looked up
    // in the copy, because the node to remove must belong to the tree it is removed from.
    rebuilt.set_quoted_value(0, projected_crs_name + " - " + name);
    if (const wkt_object* code = rebuilt.child_with_value(kw_authority, epsg_authority))
        rebuilt.remove_descendant(code);
    rebuilt.add_child(*method);
    if (vek != nullptr)
        rebuilt.add_child(*vek);
    wkt_text = rebuilt.to_string(false);
    return true;
}

std::string shift_model_info::wkt() const
{
    if (transformation_code == 0)
        return wkt_text;
    // Works on a fresh tree, so wkt_text itself keeps the authority.
    wkt_object tree(wkt_text);
    wkt_object* transform = tree.find(kw_transform);
    if (transform == nullptr)
        return wkt_text;
    if (const wkt_object* vek = transform->child_with_value(kw_authority, vek_authority))
        transform->remove_descendant(vek);
    return tree.to_string(false);
}

grid_model_parameters shift_model_info::parameters() const
{
    grid_model_parameters model;
    if (id.is_zero())
        return model;
    model.set_code(id.code(), false);
    model.name = name;
    if (transformation_code != 0)
        model.authority = authority(epsg_authority, transformation_code);
    if (method_code != 0)
        model.set_method_authority(authority(epsg_authority, method_code));
    model.set_model_type(3, false);
    model.set_file_name(model_file, false);
    // The data files are expected beside the definition: "D/a.wkt" gives "D".
    if (!definition_file.empty())
        model.set_file_path(FsParentPath(definition_file), false);
    model.set_file_format(file_format, false);
    model.set_file_type(interpolation, false);
    model.set_interpolation(interpolation, false);

    const auto usable = [](const unit_of_measure& unit)
    { return unit.factor > 1.5696105811844188e-11 && !unit.name.empty(); };
    if (usable(file_unit))
        model.set_file_unit(file_unit, false);
    if (usable(value_unit))
        model.set_second_unit(value_unit);
    if (has_accuracy)
        model.set_default_accuracy(accuracy, false);

    // A defined shape wins over a name. The name of the system is passed on only when its shape is
    // undefined, and with neither the model keeps its default.
    if (is_defined(source_ellipsoid))
        model.set_ellipsoid(source_ellipsoid, false);
    else if (!source_crs_name.empty())
        model.set_source_ellipsoid(source_crs_name, false);
    if (is_defined(target_ellipsoid))
        model.set_target_ellipsoid(target_ellipsoid, false);
    else if (!target_crs_name.empty())
        model.set_target_ellipsoid(target_crs_name, false);

    if (!source_crs_name.empty())
        model.set_source_datum_name(source_crs_name, false);
    if (!target_crs_name.empty())
        model.set_target_datum_name(target_crs_name, false);
    if (!projected_crs_name.empty())
        model.set_extra_name(projected_crs_name, false);

    if (!area_name.empty())
    {
        // Only a name is known for the area, so the bounds span the whole world. This assignment
        // replaces the entire area, so the name and authority have to follow it.
        model.area = whole_world_radians();
        model.area.name = area_name;
        model.area.authority = authority(epsg_authority, 1262);
        model.validate_area();
    }
    return model;
}

// Must agree with model_file_key, or matches_file finds nothing: the easting parameter "gridE.grd"
// gives "grid" here, and the data file "gridN.grd" gives "grid" there. Other parameters keep their
// value whole, with folder and extension.
std::string shift_model_info::parameter_file_key(const std::string& parameter_name, const std::string& value)
{
    const auto is = [&parameter_name](const char* text) { return StringEquals(parameter_name, text, true); };
    if (is("latitude_difference_file") || is("longitude_difference_file"))
        return stem(value);
    if (is("easting_difference_file"))
        return without_ending(stem(value), {"E", "X", "X2C"});
    if (is("northing_difference_file"))
        return without_ending(stem(value), {"N", "Y", "Y2C"});
    return value;
}

// Sees no parameter name, so it tries the endings of both directions. The extension is compared
// ignoring case, the ending exactly.
std::string shift_model_info::model_file_key(const std::string& file_name)
{
    const auto ends = [&file_name](const char* ending) { return StringEndsWith(file_name, ending, true); };
    if (ends(".las") || ends(".los"))
        return stem(file_name);
    if (ends(".bin") || ends(".grd"))
        return without_ending(stem(file_name), {"E", "X", "N", "Y", "X2C", "Y2C"});
    return file_name;
}

bool shift_model_info::matches_file(const std::string& file_name) const
{
    return StringEquals(model_file_key(file_name), model_file, true);
}
} // namespace Vek::geo2::wkt
