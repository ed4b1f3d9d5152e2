/*
 * Holds the common behaviour of a coordinate operation between two endpoints, source and target,
 * each with a datum name, a datum index, a type and the last value stored. A value set on one
 * endpoint is converted on demand when the other is read, through forward or reverse, and a stored
 * result is reused while its input stays near the same. Each operation also carries two node
 * numbers, by which a path through several operations can be walked. The owner, when set, gives
 * access to other operations and can override the error and input policies.
 */
#include "geo2/operations/base/operation.h"

#include "geo2/operations/errors/geo_errors.h"

#include <array>
#include <utility>

namespace Vek::geo2
{
namespace
{
// Indexed directly by the kind code, so the order of the entries must follow the codes.
const std::array<const char*, 15> kind_names = {
    "operation_null",
    "operation_geodetic_datum",
    "operation_vertical_datum",
    "operation_engineering_datum",
    "operation_transformation_matrix",
    "operation_transformation_poly",
    "operation_transformation_grid",
    "operation_transformation_geo",
    "operation_map_projection",
    "operation_grid_position",
    "operation_grid_height",
    "operation_tin_position",
    "operation_tin_height",
    "operation_fixed_shift",
    "operation_norway_offshore",
};

// Marked noreturn so that functions returning a value can end with this call and need no return
// after it.
[[noreturn]] void throw_undefined()
{
    throw undefined_result(result_not_defined_message, point3{});
}
} // namespace

// Both endpoints start with index -1, meaning that no datum index is known yet; until one is set
// they are told apart by name and type.
operation::operation(coordinate_type_t source_type, coordinate_type_t target_type, std::string source_name,
                     std::string target_name, int32_t kind_code)
    : kind(kind_code), source(std::move(source_name), -1, source_type),
      target(std::move(target_name), -1, target_type)
{
}

// The copy refers to the same owner and keeps the same node numbers, so it has to be given a new
// owner or renumbered if it is to live elsewhere. The counter reused_results is not carried over.
operation::operation(const operation& other)
    : kind(other.kind), owner(other.owner), first_node(other.first_node), second_node(other.second_node),
      source(other.source), target(other.target), calculation_policy(other.calculation_policy),
      input_policy(other.input_policy)
{
}

operation& operation::operator=(const operation& other)
{
    if (this != &other)
    {
        kind = other.kind;
        owner = other.owner;
        source = other.source;
        target = other.target;
        calculation_policy = other.calculation_policy;
        input_policy = other.input_policy;
        first_node = other.first_node;
        second_node = other.second_node;
    }
    return *this;
}

// The owner is only referred to, not owned, so it is reset and not deleted.
operation::~operation()
{
    owner = nullptr;
    first_node = -1;
    second_node = -1;
}

// Both endpoints are tested, and an item that matches both is stored in both. The result reports
// the target alone: an item stored only in the source returns false.
bool operation::set_position(const position_item& item)
{
    if (matches_source(item))
        source.store(item.coordinate, item.validity);
    const bool target_matches = matches_target(item);
    if (target_matches)
        target.store(item.coordinate, item.validity);
    return target_matches;
}

// The empty name leaves the index and the type to identify the endpoint.
bool operation::set_position_by_index(const point3& value, int32_t datum_index, coordinate_type_t type)
{
    return set_position(position_item({}, datum_index, type, value));
}

bool operation::set_position_by_name(const point3& value, const std::string& datum_name,
                                     coordinate_type_t type)
{
    return set_position(position_item(datum_name, type, value));
}

// Reads one endpoint, computing it from the other if it has no value yet. The results of reverse
// and forward are ignored here: the calls are made for the value they store in the endpoint, which
// is why is_defined is asked again afterwards. The source takes precedence when both flags are
// set, and the target is then not tried. With no match, or no value on either side, it throws.
point3 operation::read_position(bool source_matches, bool target_matches)
{
    if (source_matches)
    {
        if (!source.is_defined() && target.is_defined())
            reverse(target);
        if (source.is_defined())
            return source.coordinate;
    }
    else if (target_matches)
    {
        if (!target.is_defined() && source.is_defined())
            forward(source);
        if (target.is_defined())
            return target.coordinate;
    }
    throw_undefined();
}

point3 operation::get_position(int32_t datum_index, coordinate_type_t type)
{
    return read_position(source.matches_index(datum_index, type), target.matches_index(datum_index, type));
}

point3 operation::get_position_by_name(const std::string& datum_name, coordinate_type_t type)
{
    return read_position(source.matches_name(datum_name, type), target.matches_name(datum_name, type));
}

void operation::set_owner(operation_owner* new_owner)
{
    owner = new_owner;
}

// Returns this operation when the kind fits and either endpoint has the datum and type, otherwise
// null; the caller gets no ownership.
operation* operation::find(int32_t kind_code, coordinate_type_t type, int32_t datum_index)
{
    return kind == kind_code && has_position(datum_index, type) ? this : nullptr;
}

operation* operation::find_by_name(int32_t kind_code, coordinate_type_t type, const std::string& datum_name)
{
    return kind == kind_code && has_position_by_name(datum_name, type) ? this : nullptr;
}

operation* operation::find_position(coordinate_type_t type, int32_t datum_index)
{
    return has_position(datum_index, type) ? this : nullptr;
}

operation* operation::find_position_by_name(coordinate_type_t type, const std::string& datum_name)
{
    return has_position_by_name(datum_name, type) ? this : nullptr;
}

operation* operation::find_node(int32_t node)
{
    return node == first_node || node == second_node ? this : nullptr;
}

// Compares with index(), which prefers the source. An operation from datum 3 to datum 7 is found
// here under 3 but not under 7, whereas find accepts either.
operation* operation::find_by_kind_index(int32_t kind_code, int32_t datum_index)
{
    return kind == kind_code && index() == datum_index ? this : nullptr;
}

// True if the two operations share an endpoint in any of the four pairings, so the direction in
// which each is defined does not matter. A null operation connects to nothing.
bool operation::connects(const operation* other) const
{
    if (!other)
        return false;
    return other->matches_source(target) || other->matches_target(target) || other->matches_source(source) ||
           other->matches_target(source);
}

// Takes two consecutive numbers and returns the next free one, to be passed to the following
// operation: with n = 4 the source is 4, the target 5 and the result 6.
int32_t operation::number_nodes(int32_t n)
{
    first_node = n;
    second_node = n + 1;
    return n + 2;
}

// Appends to the list without clearing it, and returns the length of the whole list, including
// nodes that were there before the call.
size_t operation::collect_nodes(int32_t datum_index, coordinate_type_t type, node_list& nodes) const
{
    if (source.matches_index(datum_index, type))
        nodes.push_back(first_node);
    if (target.matches_index(datum_index, type))
        nodes.push_back(second_node);
    return nodes.size();
}

size_t operation::collect_nodes_by_name(const std::string& datum_name, coordinate_type_t type,
                                        node_list& nodes) const
{
    if (source.matches_name(datum_name, type))
        nodes.push_back(first_node);
    if (target.matches_name(datum_name, type))
        nodes.push_back(second_node);
    return nodes.size();
}

// Picks the direction from the endpoint the item matches; the source is tried first, so an item
// matching both goes forward. An item that matches neither is returned itself, as a reference to
// the argument, so the result must not outlive it.
const position_item& operation::convert(const position_item& item)
{
    if (matches_source(item))
        return forward(item);
    if (matches_target(item))
        return reverse(item);
    return item;
}

// One step of a walk along the nodes: the item is converted in place and the result tells whether
// it has now reached the wanted datum and type. A skipped operation leaves the item untouched and
// returns false.
bool operation::convert_at_node(position_item& item, bool skip, int32_t datum_index, coordinate_type_t type)
{
    if (skip)
        return false;
    item.set_value(convert(item));
    return item.matches_index(datum_index, type);
}

bool operation::convert_at_node_by_name(position_item& item, bool skip, const std::string& datum_name,
                                        coordinate_type_t type)
{
    if (skip)
        return false;
    const position_item& result = convert(item);
    // convert hands back the item itself when nothing matched, and then there is nothing to copy.
    // Otherwise the whole item is replaced, name included, because the test below compares names.
    if (&result != &item)
        item = result;
    return item.matches_name(datum_name, type);
}

// Skips an operation that lies wholly before node n. With nodes 4 and 5 it runs for n = 5 and is
// skipped for n = 6.
bool operation::convert_from_node(position_item& item, int32_t n, int32_t datum_index, coordinate_type_t type)
{
    return convert_at_node(item, first_node < n && second_node < n, datum_index, type);
}

bool operation::convert_from_node_by_name(position_item& item, int32_t n, const std::string& datum_name,
                                          coordinate_type_t type)
{
    return convert_at_node_by_name(item, first_node < n && second_node < n, datum_name, type);
}

// The mirror case: skips an operation that lies wholly after node n. With nodes 4 and 5 it runs
// for n = 4 and is skipped for n = 3.
bool operation::convert_to_node(position_item& item, int32_t n, int32_t datum_index, coordinate_type_t type)
{
    return convert_at_node(item, n < first_node && n < second_node, datum_index, type);
}

bool operation::convert_to_node_by_name(position_item& item, int32_t n, const std::string& datum_name,
                                        coordinate_type_t type)
{
    return convert_at_node_by_name(item, n < first_node && n < second_node, datum_name, type);
}

// The value and the match must belong to the same endpoint; a defined source does not help when
// only the target matches.
bool operation::has_defined_position(int32_t datum_index, coordinate_type_t type) const
{
    return (source.is_defined() && source.matches_index(datum_index, type)) ||
           (target.is_defined() && target.matches_index(datum_index, type));
}

bool operation::has_defined_position_by_name(const std::string& datum_name, coordinate_type_t type) const
{
    return (source.is_defined() && source.matches_name(datum_name, type)) ||
           (target.is_defined() && target.matches_name(datum_name, type));
}

bool operation::has_any_defined_position() const
{
    return source.is_defined() || target.is_defined();
}

bool operation::has_position(int32_t datum_index, coordinate_type_t type) const
{
    return source.matches_index(datum_index, type) || target.matches_index(datum_index, type);
}

bool operation::has_position_by_name(const std::string& datum_name, coordinate_type_t type) const
{
    return source.matches_name(datum_name, type) || target.matches_name(datum_name, type);
}

// Clearing both values also ends the reuse of results, since source_differs and target_differs
// then report true.
void operation::clear_positions()
{
    source.clear_value();
    target.clear_value();
}

// Appends the node of each endpoint that has a value, source before target. Unlike collect_nodes
// it returns only the number added by this call.
size_t operation::defined_nodes(node_list& nodes) const
{
    size_t count = 0;
    for (const auto* endpoint : {&source, &target})
        if (endpoint->is_defined())
        {
            nodes.push_back(endpoint == &source ? first_node : second_node);
            ++count;
        }
    return count;
}

// Does not convert anything: it throws if no matching endpoint already has a value. The reference
// is to the endpoint itself, so a later conversion can change what it shows.
const position_item& operation::defined_position(int32_t datum_index, coordinate_type_t type) const
{
    if (source.is_defined() && source.matches_index(datum_index, type))
        return source;
    if (target.is_defined() && target.matches_index(datum_index, type))
        return target;
    throw_undefined();
}

// True when a forward conversion has to be computed. It is false only if the target already has a
// value and the stored source is near the new input, so the stored target can serve again.
bool operation::source_differs(const point3& value) const
{
    return !(target.is_defined() && source.is_near(value));
}

// The same test for the reverse direction, with the roles of the endpoints exchanged.
bool operation::target_differs(const point3& value) const
{
    return !(source.is_defined() && target.is_near(value));
}

// By default every point counts as outside and, in inside_coverage, none as inside; the two
// answers have to stay opposite.
bool operation::outside_coverage(const point3&, coordinate_type_t) const
{
    return true;
}

bool operation::inside_coverage(const point3&, coordinate_type_t) const
{
    return false;
}

// Gives both endpoints the same name, for an operation whose two sides belong to one datum.
void operation::set_name(const std::string& datum_name)
{
    source.name = datum_name;
    target.name = datum_name;
}

void operation::set_index(int32_t datum_index)
{
    source.index = datum_index;
    target.index = datum_index;
}

// With swap the names change places, so a caller can keep its own order for an operation defined
// the other way round. set_indices must be given the same swap, or names and indices end up on
// different endpoints.
void operation::set_names(const std::string& source_name, const std::string& target_name, bool swap)
{
    source.name = swap ? target_name : source_name;
    target.name = swap ? source_name : target_name;
}

void operation::set_indices(int32_t source_index, int32_t target_index, bool swap)
{
    source.index = swap ? target_index : source_index;
    target.index = swap ? source_index : target_index;
}

// An endpoint counts as identified only with both an index of 0 or more and a name.
bool operation::source_identified() const
{
    return source.index >= 0 && !source.name.empty();
}

bool operation::target_identified() const
{
    return target.index >= 0 && !target.name.empty();
}

bool operation::matches_source(const position_item& item) const
{
    return source.matches(item);
}

bool operation::matches_target(const position_item& item) const
{
    return target.matches(item);
}

bool operation::same_endpoint(const position_item& a, const position_item& b) const
{
    return b.matches(a);
}

// Tries to bring the item to the wanted type, changing it in place, and returns whether it can be
// used. The geographic bit is tested first and so decides if both bits are set. A wanted type with
// neither bit fails unless the item already matches.
bool operation::compatible(position_item& item, const position_item& wanted)
{
    if (same_endpoint(item, wanted))
        return true;
    if (wanted.type & coordinate_type::geographic)
        return derive_by_reverse(item, wanted);
    if (wanted.type & coordinate_type::geocentric)
        return derive_by_forward(item, wanted);
    return false;
}

// Looser than compatible: equal types are enough, whatever the datum, and a wanted type that is
// neither geographic nor geocentric is accepted with the item unchanged.
bool operation::compatible_flags(position_item& item, const position_item& wanted)
{
    if (item.type == wanted.type)
        return true;
    if (wanted.type & coordinate_type::geographic)
        return derive_by_reverse(item, wanted);
    if (wanted.type & coordinate_type::geocentric)
        return derive_by_forward(item, wanted);
    return true;
}

// Converts the item with the geodetic datum operation that the owner finds for the wanted
// endpoint. It returns true without converting if the item already matches or the wanted type
// lacks kind_bit, and false, with the item unchanged, if there is no owner or no such operation.
bool operation::derive(position_item& item, const position_item& wanted, coordinate_type_t kind_bit,
                       bool forward_step)
{
    if (wanted.matches(item))
        return true;
    if (!(wanted.type & kind_bit))
        return true;
    if (!owner)
        return false;
    // The index is preferred, and the name serves only when the index is negative.
    operation* datum_operation =
        wanted.index >= 0
            ? owner->find_operation(operation_kind::geodetic_datum, wanted.type, wanted.index)
            : owner->find_operation_by_name(operation_kind::geodetic_datum, wanted.type, wanted.name);
    if (!datum_operation)
        return false;
    item.set_value(forward_step ? datum_operation->forward(item) : datum_operation->reverse(item));
    return true;
}

// A geodetic datum operation leads from geographic to geocentric, so geographic coordinates are
// obtained by running it in reverse.
bool operation::derive_by_reverse(position_item& item, const position_item& wanted)
{
    return derive(item, wanted, coordinate_type::geographic, false);
}

bool operation::derive_by_forward(position_item& item, const position_item& wanted)
{
    return derive(item, wanted, coordinate_type::geocentric, true);
}

// The source index represents the operation, with the target index as a substitute; -1 means that
// neither is known.
int32_t operation::index() const
{
    if (source.index >= 0)
        return source.index;
    if (target.index >= 0)
        return target.index;
    return -1;
}

const std::string& operation::name() const
{
    return source.name.empty() ? target.name : source.name;
}

std::string operation::kind_name(int32_t kind_code)
{
    if (kind_code < 0 || static_cast<size_t>(kind_code) >= kind_names.size())
        return "??";
    return kind_names[static_cast<size_t>(kind_code)];
}

// For callers that need an existing value: it throws instead of converting from the other
// endpoint.
const position_item& operation::defined_source() const
{
    if (!source.is_defined())
        throw_undefined();
    return source;
}

const position_item& operation::defined_target() const
{
    if (!target.is_defined())
        throw_undefined();
    return target;
}

// The owner's policy wins as soon as its mode is set, so one setting there governs its operations;
// the operation's own policy applies only without an owner or while the owner's mode is not_set.
point3 operation::apply_error_policy(const point3& value, bool height_only) const
{
    if (owner && owner->calculation_policy().mode() != policy_mode::not_set)
        return owner->calculation_policy().apply(value, height_only);
    return calculation_policy.apply(value, height_only);
}

point3 operation::apply_input_policy(const point3& value, bool height_only) const
{
    if (owner && owner->input_policy().mode() != policy_mode::not_set)
        return owner->input_policy().apply(value, height_only);
    return input_policy.apply(value, height_only);
}

// The check to make before a conversion. A null result means that the caller must compute; any
// other result is the finished endpoint to return, either rejected or reused. The match is tested
// before the reuse, so an input for another datum or type cannot pick up a stored result merely
// because its coordinates are near.
const position_item* operation::screen_input(const position_item& input, bool forward_step)
{
    // The result belongs to the endpoint opposite the input: the target going forward, the source
    // in reverse.
    position_item& result = forward_step ? target : source;
    if (!(forward_step ? matches_source(input) : matches_target(input)))
        return &reject_input(input, result);
    if (!(forward_step ? source_differs(input.coordinate) : target_differs(input.coordinate)))
    {
        ++reused_results;
        return &result;
    }
    return nullptr;
}

const position_item& operation::reject_input(const position_item& input, position_item& endpoint)
{
    input_policy.set_invalid_input(input, target, *this);
    // The coordinate the policy returns is stored like a result but marked rejected, so readers of
    // the endpoint can tell it from a computed one.
    endpoint.store(apply_input_policy(input.coordinate, false), validity::rejected);
    return endpoint;
}

// Like the four searches below, this asks the owner and returns null when the operation has none,
// so callers must check the pointer before using it.
operation* operation::owner_find(int32_t kind_code, coordinate_type_t type, int32_t datum_index) const
{
    return owner ? owner->find_operation(kind_code, type, datum_index) : nullptr;
}

operation* operation::owner_find_by_name(int32_t kind_code, coordinate_type_t type,
                                         const std::string& datum_name) const
{
    return owner ? owner->find_operation_by_name(kind_code, type, datum_name) : nullptr;
}

operation* operation::owner_find_position(coordinate_type_t type, int32_t datum_index) const
{
    return owner ? owner->find_operation_with_position(type, datum_index) : nullptr;
}

operation* operation::owner_find_position_by_name(coordinate_type_t type, const std::string& datum_name) const
{
    return owner ? owner->find_operation_with_position_by_name(type, datum_name) : nullptr;
}

operation* operation::owner_find_by_kind(int32_t kind_code, int32_t datum_index) const
{
    return owner ? owner->find_operation_by_kind(kind_code, datum_index) : nullptr;
}
} // namespace Vek::geo2
