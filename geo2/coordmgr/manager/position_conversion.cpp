/*
 * Converts positions between datums, coordinate forms and units. set_position brings a point to
 * internal units, radians or metres, and store_input hands it to the operations; get_position lets
 * compute_output convert a copy of that input to the wanted datum and kind, then scales it back to
 * the caller's units. The members input and output are shared by these calls: output is kept as a
 * cache until a different input is stored, so a position has to be set before one is read. A
 * conversion_pair holds names, kinds and units resolved once for repeated conversions, and the
 * find functions search the same operation lists.
 */
#include "geo2/coordmgr/manager/coordinate_manager.h"

#include <limits>

namespace Vek::geo2
{
namespace
{
// Marks the convergence and scale caches as not computed. NaN compares unequal even to itself, so
// a reader has to test with std::isnan rather than ==.
constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();
constexpr coordinate_type_t angular_bits = 0x0F00;
constexpr coordinate_type_t length_bits = 0xF000;

// The range test relies on the numeric order of operation_kind: a transformation kind numbered
// outside it must be listed here by itself, as the null and Norway offshore kinds are, or
// ask_by_kind looks for it in the wrong list.
bool is_transformation_kind(int32_t kind)
{
    return kind == operation_kind::null_transformation ||
           (kind >= operation_kind::transformation_matrix && kind <= operation_kind::transformation_geo) ||
           kind == operation_kind::norway_offshore;
}

// The first operation of the list that answers the question.
template <class question>
operation* first_answer(const std::vector<std::shared_ptr<operation>>& steps, const question& ask)
{
    // List order decides when several steps could answer. Null entries are skipped, and an empty
    // list gives nullptr.
    for (const auto& step : steps)
        if (step)
            if (operation* found = ask(*step))
                return found;
    return nullptr;
}

// Height has its own factor because an angular position still carries its third value as a length.
void scale(point3& point, double horizontal, double height)
{
    point[0] *= horizontal;
    point[1] *= horizontal;
    point[2] *= height;
}
} // namespace

// Only the low byte of flag is tested, and only for being non-zero: 0x01 and 0x80 give the same
// kinds, while 0x0100 counts as zero. A map projection decides the base kind; a held engineering
// grid and the presence of vertical datums each add one more flag.
coordinate_type_t coordinate_manager::available_kinds(coordinate_type_t flag) const
{
    coordinate_type_t kinds = 0;
    if (projection.map())
        kinds = (flag & 0xFF) ? 0x1004 : 0x8004;
    else
        kinds = (flag & 0xFF) ? 0x0102 : 0x0802;
    if (engineering.held_grid())
        kinds |= coordinate_type::engineering;
    if (!vertical_datums.empty())
        kinds |= coordinate_type::vertical_height;
    return kinds;
}

// Replaces what the datum cannot deliver instead of failing. The result carries exactly one of the
// two height flags: vertical height survives only if the datum has a vertical datum with at least
// one model, and otherwise becomes ellipsoidal height.
coordinate_type_t coordinate_manager::adjust_kind(int32_t index, coordinate_type_t kind) const
{
    if (kind & coordinate_type::vertical_height)
    {
        const vertical_datum* vertical = vertical_datum_by_code(index);
        if (vertical && !vertical->models().empty())
            kind &= ~coordinate_type::ellipsoidal_height;
        else
            kind = (kind & ~coordinate_type::vertical_height) | coordinate_type::ellipsoidal_height;
    }
    else
        kind |= coordinate_type::ellipsoidal_height;
    // Engineering coordinates exist only for the system datum with a held grid, and they keep the
    // projected flag beside their own. For another datum the request falls back to plain projected
    // coordinates.
    if (kind & coordinate_type::engineering)
    {
        if (index == system_index && engineering.held_grid())
            kind |= coordinate_type::projected;
        else
            kind = (kind & ~(coordinate_type::engineering | coordinate_type::projected)) |
                   coordinate_type::projected;
    }
    return kind;
}

// Must yield the same kind as to_internal_units, because stored inputs and requested outputs are
// compared by kind. Angular bits win when both unit groups are set, and a kind without unit bits
// passes unchanged.
coordinate_type_t coordinate_manager::internal_kind(coordinate_type_t kind)
{
    if (kind & angular_bits)
        return (kind & 0xFF) | coordinate_type::radians;
    if (kind & length_bits)
        return (kind & 0xFF) | coordinate_type::metres;
    return kind;
}

// Gives metres per unit, so 100 international feet become 30.48 m. The masked bits must equal one
// unit exactly; a mixture, or no length bits, falls through to the configured length_unit.
double coordinate_manager::length_factor(coordinate_type_t kind) const
{
    switch (kind & length_bits)
    {
    case coordinate_type::metres:
        return 1.0;
    case coordinate_type::foot:
        return 0.3048;
    case coordinate_type::us_survey_foot:
        return 0.304800609601219;
    default:
        return length_unit.factor;
    }
}

// Gives radians per unit: pi/180 for degrees and pi/200 for grads. Other bit patterns use the
// configured angular_unit.
double coordinate_manager::angular_factor(coordinate_type_t kind) const
{
    switch (kind & angular_bits)
    {
    case coordinate_type::radians:
        return 1.0;
    case coordinate_type::degrees:
        return 0.017453292519943295;
    case coordinate_type::grad:
        return 0.015707963267948967;
    default:
        return angular_unit.factor;
    }
}

// The counterpart of angular_factor in degrees: 100 grads times 0.9 are 90 degrees. The configured
// unit is stored in radians, hence the extra multiplication.
double coordinate_manager::degrees_per_unit(coordinate_type_t kind) const
{
    switch (kind & angular_bits)
    {
    case coordinate_type::radians:
        return degrees_per_radian;
    case coordinate_type::degrees:
        return 1.0;
    case coordinate_type::grad:
        return 0.9;
    default:
        return angular_unit.factor * degrees_per_radian;
    }
}

// Scales the point in place and returns the kind that now describes it; only the low byte of the
// old kind is kept. In degrees and feet, (180, 0, 100) becomes (pi, 0, 30.48).
coordinate_type_t coordinate_manager::to_internal_units(coordinate_type_t kind, point3& point) const
{
    if (kind & angular_bits)
    {
        // An angular kind without length bits has its height taken as metres already.
        const double height = (kind & length_bits) ? length_factor(kind) : 1.0;
        scale(point, angular_factor(kind), height);
        return (kind & 0xFF) | coordinate_type::radians;
    }
    if (kind & length_bits)
    {
        const double factor = length_factor(kind);
        scale(point, factor, factor);
        return (kind & 0xFF) | coordinate_type::metres;
    }
    return kind;
}

// Needs the kind the caller asked for, with its unit bits, and not the internal kind, which would
// leave radians and metres as they are.
void coordinate_manager::from_internal_units(coordinate_type_t kind, point3& point) const
{
    if (kind & angular_bits)
    {
        const double height = (kind & length_bits) ? 1.0 / length_factor(kind) : 1.0;
        scale(point, 1.0 / angular_factor(kind), height);
    }
    else if (kind & length_bits)
    {
        const double factor = 1.0 / length_factor(kind);
        scale(point, factor, factor);
    }
}

// Expects internal units. Old positions are cleared from the datum and transformation operations
// before the new item is set, so results of the previous point cannot be picked up there.
void coordinate_manager::store_input(const point3& point, int32_t datum_index, coordinate_type_t kind)
{
    // The same point in the same datum and kind keeps the cached output and the positions already
    // held by the operations.
    if (input.is_defined() && input.is_near(point) && input.matches_index(datum_index, kind))
        return;
    const position_item item({}, datum_index, kind, point);
    for (const auto& step : datum_operations)
        if (step)
        {
            step->clear_positions();
            step->set_position(item);
        }
    for (const auto& step : transformation_operations)
        if (step)
        {
            step->clear_positions();
            step->set_position(item);
        }
    if (datum_conversion* sequence = sequence_of(datum_index))
        sequence->set_position_item(item);
    input = item;
    // Output, convergence and scale all depend on the input, so they are dropped together. Another
    // value cached from the input has to be reset here too.
    output.clear_value();
    convergence_cache = not_a_number;
    scale_cache = {not_a_number, not_a_number};
}

void coordinate_manager::set_position(const point3& point, const std::string& datum_name,
                                      coordinate_type_t kind)
{
    set_position(point, resolve_datum_index(datum_name), kind);
}

void coordinate_manager::set_position(const point3& point, int32_t datum_index, coordinate_type_t kind)
{
    point3 internal = point;
    // The kind is adjusted before scaling, so that the stored type carries the height and grid
    // flags the datum supports.
    const coordinate_type_t internal_type = to_internal_units(adjust_kind(datum_index, kind), internal);
    store_input(internal, datum_index, internal_type);
}

void coordinate_manager::set_position(const position_item& item)
{
    // A non-negative index takes precedence over the name, which is resolved only as a fallback.
    const int32_t index = item.index >= 0 ? item.index : resolve_datum_index(item.name);
    set_position(item.coordinate, index, item.type);
}

// Starts from the stored input each time rather than from the last output, so rounding does not
// build up over successive requests for different datums or kinds.
void coordinate_manager::compute_output(int32_t datum_index, coordinate_type_t kind)
{
    if (output.is_defined() && output.matches_index(datum_index, kind))
        return;
    output.clear_value();
    output.set_value(input);
    convert_position(output, datum_index, kind);
}

// The conversion runs in internal units, and the original kind is used only to scale the result:
// pi/2 radians is handed out as 90 when degrees were asked for.
void coordinate_manager::get_position(point3& out, int32_t datum_index, coordinate_type_t kind,
                                      validity_t& status)
{
    const coordinate_type_t internal = internal_kind(adjust_kind(datum_index, kind));
    compute_output(datum_index, internal);
    // A result that stayed in another datum or kind is no answer to the request.
    status = output.matches_index(datum_index, internal) ? output.validity : validity::none;
    // The coordinate is written even when status is none, so a caller has to look at status before
    // using it.
    out = output.coordinate;
    from_internal_units(kind, out);
}

void coordinate_manager::get_position(point3& out, const std::string& datum_name, coordinate_type_t kind,
                                      validity_t& status)
{
    get_position(out, resolve_datum_index(datum_name), kind, status);
}

void coordinate_manager::get_position(point3& out, const std::string& datum_name, coordinate_type_t kind)
{
    validity_t status = validity::none;
    get_position(out, datum_name, kind, status);
}

void coordinate_manager::get_position(point3& out, position_item& item)
{
    const int32_t index = item.index >= 0 ? item.index : resolve_datum_index(item.name);
    validity_t status = validity::none;
    get_position(out, index, item.type, status);
    item.coordinate = out;
    // Flags are added to those the item already has, so an item used again keeps its earlier
    // validity flags.
    item.validity |= status;
}

// Takes kinds and values already in internal form, since nothing is adjusted or scaled here, and
// leaves the result in output. A negative index changes nothing.
void coordinate_manager::convert_point(const point3& point, int32_t datum_index, coordinate_type_t input_kind,
                                       coordinate_type_t output_kind)
{
    if (datum_index < 0)
        return;
    store_input(point, datum_index, input_kind);
    compute_output(datum_index, output_kind);
}

// Works in three stages: within the source datum to geographic radians, along the chain to the
// target datum, then within that datum to the wanted type. When source and target are the same
// datum, the first stage aims directly at the wanted type.
void coordinate_manager::convert_position(position_item& item, int32_t target_datum_index,
                                          coordinate_type_t wanted_type)
{
    if (target_datum_index < 0)
        return;
    convert_in_sequence(item,
                        item.index == target_datum_index ? wanted_type : coordinate_type::geographic_radians);
    convert_along_chain(item, target_datum_index, wanted_type);
    // The sequence is chosen by item.index, which belongs to the target only if the chain moved
    // the item. Without a chain the item stays in its source datum, which get_position detects by
    // comparing the index.
    convert_in_sequence(item, wanted_type);
}

void coordinate_manager::convert_position_by_name(position_item& item, const std::string& target_datum_name,
                                                  coordinate_type_t wanted_type)
{
    convert_position(item, resolve_datum_index(target_datum_name), wanted_type);
}

void coordinate_manager::convert_in_sequence(position_item& item, coordinate_type_t kind)
{
    if (datum_conversion* sequence = sequence_of(item.index))
        sequence->convert(item, kind);
}

void coordinate_manager::convert_along_chain(position_item& item, int32_t target_index,
                                             coordinate_type_t kind)
{
    // The low four bits are compared as the coordinate form. Even within one datum, a geocentric
    // or geographic item of another form than the one wanted still goes to a chain lookup.
    const bool other_form = (item.type & 0x0F) != (kind & 0x0F) &&
                            (item.type & (coordinate_type::geocentric | coordinate_type::geographic));
    if (item.index == target_index && !other_form)
        return;
    if (datum_transformation* chain = find_datum_transformation(item.index, target_index))
        chain->convert(item, target_index, kind);
}

bool coordinate_manager::prepare_conversion(const std::string& source_name, coordinate_type_t source_kind,
                                            const std::string& target_name, coordinate_type_t target_kind,
                                            conversion_pair& pair)
{
    // Resetting first means a failed call leaves a default pair, not the values of an earlier one.
    pair = conversion_pair();
    const int32_t source = resolve_datum_index(source_name);
    const int32_t target = resolve_datum_index(target_name);
    if (source < 0 || target < 0)
        return false;
    // The caller's units are kept apart from the internal kinds, because convert_with_pair needs
    // them to scale on the way in and out.
    pair.source_units = unit_bits(source_kind);
    pair.target_units = unit_bits(target_kind);
    coordinate_type_t from = internal_kind(adjust_kind(source, source_kind));
    coordinate_type_t to = internal_kind(adjust_kind(target, target_kind));
    // Both ends use the vertical height of the same datum, so the height needs no change; removing
    // the flag from both keeps the conversion from asking for a vertical step.
    if (source == target && (from & coordinate_type::vertical_height) &&
        (to & coordinate_type::vertical_height))
    {
        from &= ~coordinate_type::vertical_height;
        to &= ~coordinate_type::vertical_height;
    }
    pair.source.assign(source_name, source, from);
    pair.target.assign(target_name, target, to);
    return true;
}

bool coordinate_manager::prepare_conversion(int32_t source_code, coordinate_type_t source_kind,
                                            int32_t target_code, coordinate_type_t target_kind,
                                            conversion_pair& pair)
{
    pair = conversion_pair();
    const int32_t source = datum_index_of(source_code);
    const int32_t target = datum_index_of(target_code);
    if (source < 0 || target < 0)
        return false;
    // Codes are turned into names so that the overload above applies the same height and unit
    // rules and fills in the names.
    return prepare_conversion(datum_name_of(source), source_kind, datum_name_of(target), target_kind, pair);
}

// Uses the indices and kinds stored in the pair without resolving names again, so the pair must
// come from a prepare_conversion that returned true. No validity is reported.
void coordinate_manager::convert_with_pair(point3& out, const point3& point, const conversion_pair& pair)
{
    point3 internal = point;
    to_internal_units(pair.source_units, internal);
    store_input(internal, pair.source.index, pair.source.type);
    compute_output(pair.target.index, pair.target.type);
    out = output.coordinate;
    from_internal_units(pair.target_units, out);
}

// Transformations are asked among the transformation operations, geodetic datums among the datum
// operations, and every other kind in the sequence of the datum.
template <class question>
operation* coordinate_manager::ask_by_kind(int32_t kind, int32_t datum_index, const question& ask)
{
    if (kind == operation_kind::geodetic_datum)
        return first_answer(datum_operations, ask);
    if (is_transformation_kind(kind))
        return first_answer(transformation_operations, ask);
    const datum_conversion* sequence = sequence_of(datum_index);
    return sequence ? first_answer(sequence->list(), ask) : nullptr;
}

operation* coordinate_manager::find_operation(int32_t kind, coordinate_type_t type, int32_t datum_index)
{
    return ask_by_kind(kind, datum_index,
                       [&](operation& step) { return step.find(kind, type, datum_index); });
}

operation* coordinate_manager::find_operation_by_name(int32_t kind, coordinate_type_t type,
                                                      const std::string& datum_name)
{
    const int32_t index = resolve_datum_index(datum_name);
    return index < 0 ? nullptr : find_operation(kind, type, index);
}

operation* coordinate_manager::find_operation_with_position(coordinate_type_t type, int32_t datum_index)
{
    // No kind is given to narrow the search, so all three places are tried in turn: datum
    // operations, transformations, then the sequence of the datum.
    const auto ask = [&](operation& step) { return step.find_position(type, datum_index); };
    if (operation* found = first_answer(datum_operations, ask))
        return found;
    if (operation* found = first_answer(transformation_operations, ask))
        return found;
    const datum_conversion* sequence = sequence_of(datum_index);
    return sequence ? sequence->find_position(type, datum_index) : nullptr;
}

operation* coordinate_manager::find_operation_with_position_by_name(coordinate_type_t type,
                                                                    const std::string& datum_name)
{
    const int32_t index = resolve_datum_index(datum_name);
    return index < 0 ? nullptr : find_operation_with_position(type, index);
}

operation* coordinate_manager::find_operation_by_kind(int32_t kind, int32_t datum_index)
{
    return ask_by_kind(kind, datum_index,
                       [&](operation& step) { return step.find_by_kind_index(kind, datum_index); });
}

operation* coordinate_manager::find_operation_by_kind_and_name(int32_t kind, const std::string& datum_name)
{
    const int32_t index = resolve_datum_index(datum_name);
    return index < 0 ? nullptr : find_operation_by_kind(kind, index);
}
} // namespace Vek::geo2
