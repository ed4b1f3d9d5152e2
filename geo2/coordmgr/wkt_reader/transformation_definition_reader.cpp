/*
 * Reads a WKT transform element into a transformation_definition: two datums and the operation
 * between them. read_transformation first collects source and target from the GEOGCS children,
 * then sends PARAM_MT children to read_param_mt_transformation and CONCAT_MT children to the grid
 * reader. The PARAM_MT path maps method name and EPSG code to a method_choice, calls the matching
 * reader and adds accuracy and method authority to its product. Products travel back through a
 * unique_ptr, which the dispatcher clears on failure. The datums must be read before the
 * operations because the geographic methods use their ellipsoids.
 */
#include "core/text/NumberConversions.h"
#include "core/text/StringFunctions.h"
#include "geo2/coordmgr/wkt_reader/wkt_reader.h"
#include "geo2/operations/transformations/norway_offshore_transformation.h"
#include "geo2/operations/transformations/null_transformation.h"
#include "geo2/operations/transformations/transformation_geographic.h"
#include "geo2/operations/transformations/transformation_polynomial.h"
#include "geo2/wkt/wkt_keywords.h"
#include "geo2/wkt/wkt_units.h"

#include <algorithm>
#include <initializer_list>

namespace Vek::geo2::wkt
{
namespace
{
bool is_one_of(const std::string& name, std::initializer_list<const std::string*> names)
{
    return std::any_of(names.begin(), names.end(), [&](const std::string* n) { return name == *n; });
}

bool is_code_of(int32_t code, std::initializer_list<int32_t> codes)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The EPSG method code of a PARAM_MT's own AUTHORITY, or 0; the authority as written goes to written.
int32_t epsg_method_code(const wkt_object& node, authority& written)
{
    const wkt_object* found = node.child(kw_authority);
    // A foreign authority gives 0 too, although written may then have been filled, so the caller
    // tests the code before it uses written.
    if (found == nullptr || !read_wkt_authority(*found, written) ||
        !StringEquals(written.name, authority_epsg, true))
        return 0;
    return written.code;
}

// Which method reader builds a PARAM_MT, and the method it is given.
enum class method_reader
{
    none,
    nadcon,
    ntv2,
    helmert,
    time_dependent,
    time_specific,
    polynomial,
    geographic,
    norway
};

struct method_choice
{
    method_reader reader = method_reader::none;
    std::string method;
};

// Maps a lower-cased method name or an EPSG code to a reader. The tests run in order and the first
// hit wins, which matters when name and code disagree: the NTv2 name with code 9613 meets the
// NADCON test first and yields nadcon. Without a hit the default choice, reader none, is returned.
method_choice choose_method(const std::string& name, int32_t code)
{
    const std::string& pv = method_position_vector;
    const std::string& cf = method_coordinate_frame;
    if (name == method_nadcon || code == 9613)
        return {method_reader::nadcon, {}};
    if (name == method_ntv2 || code == 9615)
        return {method_reader::ntv2, {}};
    // Both words must occur, in either order and with other text around them. A name with only one
    // of them and no listed code goes on to the exact comparisons below.
    if ((StringContains(name, method_molodensky, true) && StringContains(name, method_badekas, true)) ||
        is_code_of(code, {1034, 9636, 1039, 1061, 1062, 1063}))
    {
        // Settles the rotation convention: code 1062 gives position vector, while code 1034 gives
        // coordinate frame unless the name itself mentions position vector or pv.
        const bool position_vector = StringContains(name, pv, true) || StringContains(name, "pv", true) ||
                                     is_code_of(code, {1061, 1062, 1063});
        return {method_reader::helmert, position_vector ? method_molodensky_badekas_position_vector
                                                        : method_molodensky_badekas_coordinate_frame};
    }
    // A bare Helmert name says nothing about the rotation convention and is taken as coordinate
    // frame.
    if (is_one_of(name, {&method_helmert, &cf}) || is_code_of(code, {1032, 9607, 1038}))
        return {method_reader::helmert, cf};
    if (name == pv || is_code_of(code, {1033, 9606, 1037}))
        return {method_reader::helmert, pv};
    if (name == method_geocentric_translation || is_code_of(code, {1031, 9603, 1035}))
        return {method_reader::helmert, method_geocentric_translation};
    if (name == method_time_dependent_coordinate_frame || is_code_of(code, {1056, 1057, 1058}))
        return {method_reader::time_dependent, cf};
    if (name == method_time_dependent_position_vector || is_code_of(code, {1053, 1054, 1055}))
        return {method_reader::time_dependent, pv};
    if (name == method_time_specific_coordinate_frame || code == 1066)
        return {method_reader::time_specific, cf};
    if (name == method_time_specific_position_vector || code == 1065)
        return {method_reader::time_specific, pv};
    if (name == method_polynomial_transformation || is_code_of(code, {9645, 9646, 9647, 9648}))
        return {method_reader::polynomial, {}};
    // No method is passed on, because read_geographic_transformation looks at the name and code
    // itself.
    if (is_one_of(name, {&method_abridged, &method_iterative, &method_abridged_molodensky,
                         &method_iterative_molodensky, &method_standard_molodensky,
                         &method_geographic_offset_2d, &method_geographic_offset_3d}) ||
        is_code_of(code, {9604, 9605, 9619, 9660}))
        return {method_reader::geographic, {}};
    if (name == method_norway_offshore_interpolation || code == 9620)
        return {method_reader::norway, {}};
    return {};
}

// A method reader's typed product becomes the dispatcher's output; the reader's result passes through.
template <class T> bool hand_over(bool read, std::unique_ptr<T>& made, std::unique_ptr<transformation>& out)
{
    // made is a reference, so the reader called in the first argument has filled it by the time
    // this body runs. A product is moved even when read is false; the dispatcher then drops it.
    out = std::move(made);
    return read;
}
} // namespace

bool wkt_reader::read_transformation(const wkt_object& given, transformation_definition& definition,
                                     coordinate_manager* manager)
{
    const wkt_object& node = container_element(given);
    if (!node.is_keyword(kw_transform) || node.child_count() == 0)
        return append_error("Not of type transform.");
    if (node.value_count() > 0)
        definition.name = node.name();
    read_item_authority(node, definition);

    geodetic_datum source;
    geodetic_datum target;
    bool source_read = false;
    bool target_read = false;
    for (const wkt_object& child : node.children())
    {
        // Only the first two GEOGCS that read successfully count. A failed one leaves its flag
        // false, so the next GEOGCS is read into the same datum.
        if (!child.is_keyword(kw_geogcs) || (source_read && target_read))
            continue;
        geodetic_datum& datum = source_read ? target : source;
        bool read = false;
        if (child.child_count() > 0)
        {
            // The call needs a unit and a transformation to write to, but neither is used
            // afterwards.
            unit_of_measure unit(1.0, unit_kind::unknown);
            std::unique_ptr<transformation> unused;
            read = read_geographic_cs(child, datum, unit, unused);
        }
        else
            read = read_geogcs_name(child, datum);
        (source_read ? target_read : source_read) = read;
    }

    bool result = true;
    std::unique_ptr<transformation> read;
    // This is a second pass so that a PARAM_MT standing before a GEOGCS in the text still receives
    // both datums. The reader call stands to the left of && result, so later children are still
    // read, and their errors reported, after one has failed.
    for (const wkt_object& child : node.children())
    {
        std::unique_ptr<transformation> made;
        if (child.is_keyword(kw_param_mt))
            result =
                read_param_mt_transformation(child, made, source, target, definition.authority) && result;
        else if (child.is_keyword(kw_concat_mt))
        {
            std::unique_ptr<transformation_grid> grid;
            result = read_grid_transformation(child, grid) && result;
            made = std::move(grid);
        }
        // With several operations the last one built replaces the earlier ones.
        if (made != nullptr)
            read = std::move(made);
    }
    // Tested after the operations, so their messages are already recorded when a datum turns out
    // to be missing.
    if (!source_read || !target_read)
        return append_error("Transformation definition does not have both from and to datum (geog_cs). ");
    if (!result)
        return false;
    // A null manager means the datums are not registered. Otherwise a datum is added only if its
    // name is not found, so a definition already held under that name is not added again.
    if (manager != nullptr)
    {
        for (const geodetic_datum* datum : {&source, &target})
            if (manager->find_geodetic_datum(datum->name) == nullptr)
                manager->add_geodetic_datum(*datum);
    }
    definition.set_datum_names(source.name, target.name, definition.name.empty());
    // A transform element without an operation is still accepted; the definition then gets its
    // datum names but no transformation.
    if (read != nullptr)
        definition.set_transformation(read.get(), true);
    return true;
}

bool wkt_reader::read_param_mt_transformation(const wkt_object& given, std::unique_ptr<transformation>& out,
                                              const geodetic_datum& source, const geodetic_datum& target,
                                              const authority& owner)
{
    // Cleared first so that the early returns below leave no old object behind.
    out.reset();
    const wkt_object& node = container_element(given);
    if (!node.is_keyword(kw_param_mt) || node.value_count() == 0)
        return append_error("Transformation not of param_mt type.");
    authority method_authority;
    const int32_t code = epsg_method_code(node, method_authority);
    const std::string name = ToLower(node.name());
    const wkt_parameter_list list = read_parameter_list(node);
    // An empty parameter list is valid for the null method alone. That case returns here and so
    // skips the accuracy and authority steps at the end.
    if (list.empty())
    {
        if (name != method_null)
            return append_error("Transformation not of param_mt type.");
        out = std::make_unique<null_transformation>(coordinate_type::geocentric_metres);
        return true;
    }

    const method_choice choice = choose_method(name, code);
    bool read = false;
    switch (choice.reader)
    {
    case method_reader::nadcon:
    {
        std::unique_ptr<transformation_grid> made;
        read = hand_over(read_nadcon_shift(list, made, owner), made, out);
        break;
    }
    case method_reader::ntv2:
    {
        std::unique_ptr<transformation_grid> made;
        read = hand_over(read_ntv2_shift(list, made, owner), made, out);
        break;
    }
    case method_reader::helmert:
    {
        std::unique_ptr<transformation_matrix> made;
        read = hand_over(read_parameterized_transformation(node, made, choice.method, owner), made, out);
        break;
    }
    case method_reader::time_dependent:
    {
        std::unique_ptr<transformation_matrix_epoch> made;
        read = hand_over(read_time_dependent_transformation(node, made, choice.method), made, out);
        break;
    }
    // This reader fills out directly, so there is no typed pointer to hand over.
    case method_reader::time_specific:
        read = read_time_specific_transformation(node, out, choice.method);
        break;
    case method_reader::polynomial:
    {
        std::unique_ptr<transformation_polynomial> made;
        read = hand_over(read_polynomial_transformation(node, made, owner), made, out);
        break;
    }
    case method_reader::geographic:
        read = read_geographic_transformation(list, out, name, code, source, target);
        break;
    case method_reader::norway:
        read = read_norway_offshore_transformation(list, out);
        break;
    case method_reader::none:
        append_error("Transformation not supported.");
        break;
    }
    // Success needs both a true result and an object. An unsupported method arrives here with read
    // still false, so it leaves two messages.
    if (!read || out == nullptr)
    {
        out.reset();
        return append_error("Transformation not constructed.");
    }
    // Applied to the product of whichever reader ran. For a grid this replaces the value its own
    // reader set, and a written zero, which that reader skips, is set here as well.
    if (list.contains(param_transformation_accuracy))
        out->set_accuracy(list.get_or_empty(param_transformation_accuracy).number(), false);
    // The code is non-zero only for an EPSG authority, so an authority of another body is not
    // recorded as the method's.
    if (code != 0)
        out->set_method_authority(method_authority);
    return true;
}

bool wkt_reader::read_geographic_transformation(const wkt_parameter_list& list,
                                                std::unique_ptr<transformation>& out,
                                                const std::string& method, int32_t code,
                                                const geodetic_datum& source, const geodetic_datum& target)
{
    matrix_values values;
    values.angle_unit = unit_of_measure_degree();
    // The results are ignored: a record that is no matrix parameter adds a warning and the loop
    // goes on.
    for (const wkt_parameter& record : list)
        read_matrix_value(record, values);
    // The transformation holds its offsets in radians and metres whatever units the text used.
    const double per_angle = values.angle_unit.factor;
    const double per_length = values.length_unit.factor;
    std::unique_ptr<transformation_geographic> made;
    if (method == method_geographic_offset_2d || method == method_geographic_offset_3d || code == 9619 ||
        code == 9660)
    {
        // The angular offsets arrive in the ex and ey slots and the linear one in dz. An ex of 1
        // in degrees becomes about 0.01745 radian.
        made = std::make_unique<transformation_geographic>(values.rotations[0] * per_angle,
                                                           values.rotations[1] * per_angle,
                                                           values.translations[2] * per_length);
        made->set_angle_unit(unit_of_measure_radian());
    }
    else
    {
        const point3 shift{values.translations[0] * per_length, values.translations[1] * per_length,
                           values.translations[2] * per_length};
        // The fourth argument is false just for the standard Molodensky name, and the fifth is
        // true just for the two iterative names.
        made = std::make_unique<transformation_geographic>(
            source.ellipsoid, target.ellipsoid, shift, method != method_standard_molodensky,
            method == method_iterative || method == method_iterative_molodensky);
    }
    // Both branches have multiplied their lengths by the unit factor, so the unit is metre
    // whatever the text used.
    made->set_length_unit(unit_of_measure_meter());
    out = std::move(made);
    return true;
}

bool wkt_reader::read_norway_offshore_transformation(const wkt_parameter_list& list,
                                                     std::unique_ptr<transformation>& out)
{
    // Variant 2 applies unless the first record is the option; an option further down the list is
    // not looked at. Option text that is not a number gives 0.
    int32_t variant = 2;
    if (!list.empty() && list.begin()->name == param_option)
        variant = StringToInt(list.begin()->value, 0);
    out = std::make_unique<norway_offshore_transformation>(variant);
    return true;
}
} // namespace Vek::geo2::wkt
