/*
 * Runs a grid shift as a chain of steps: an optional projection, the shift itself and an optional
 * projection back, with an optional Helmert operation beside the chain. forward and reverse walk
 * the chain in opposite directions, and both end in finish, which takes the height from the
 * Helmert result or, where the grid failed, the whole position. Searches, names, indices and node
 * numbers go to the operation's own base first and then to the steps. The shift is required for
 * computing: without it forward and reverse throw, and every point counts as outside the coverage.
 */
#include "geo2/grids/transformations/transformation_grid_operation.h"

#include "geo2/operations/errors/geo_errors.h"

namespace Vek::geo2
{
transformation_grid_operation::transformation_grid_operation(
    std::unique_ptr<operation> shift_step, std::unique_ptr<transformation_matrix_operation> companion)
    : transformation_grid_operation(nullptr, std::move(shift_step), nullptr, std::move(companion))
{
}

// The projections are taken only as a pair. If just one is given it is dropped, so the operation
// then runs as one without projections, and the computing methods may test each step on its own.
transformation_grid_operation::transformation_grid_operation(
    std::unique_ptr<operation> source_projection, std::unique_ptr<operation> shift_step,
    std::unique_ptr<operation> target_projection, std::unique_ptr<transformation_matrix_operation> companion)
    : transformation_operation(operation_kind::transformation_grid, coordinate_type::geocentric_metres, {},
                               {}),
      shift(std::move(shift_step)), heights(std::move(companion))
{
    if (source_projection && target_projection)
    {
        source_projection_step = std::move(source_projection);
        target_projection_step = std::move(target_projection);
    }
    // Must come after the projections are in place, because set_owner reaches the steps through
    // chain(). Called from a constructor, it runs this class's version even if a derived class
    // overrides it.
    set_owner(owner);
}

// Every step is cloned, so the copy can be run without touching the positions stored in the
// other's steps. heights is copied by its concrete type, since clone() would give back only a
// general operation pointer.
transformation_grid_operation::transformation_grid_operation(const transformation_grid_operation& other)
    : transformation_operation(other), shift(other.shift ? other.shift->clone() : nullptr),
      heights(other.heights ? std::make_unique<transformation_matrix_operation>(*other.heights) : nullptr)
{
    if (other.source_projection_step && other.target_projection_step)
    {
        source_projection_step = other.source_projection_step->clone();
        target_projection_step = other.target_projection_step->clone();
    }
}

// Leaves an operation that can no longer compute: with the shift gone, forward and reverse throw
// until a new one is built.
void transformation_grid_operation::clear()
{
    source_projection_step.reset();
    shift.reset();
    target_projection_step.reset();
    heights.reset();
    datums.clear();
}

std::unique_ptr<operation> transformation_grid_operation::clone() const
{
    return std::make_unique<transformation_grid_operation>(*this);
}

// Lists the present steps in forward order, leaving out null ones, so callers need no null tests.
// The pointers are borrowed and hold only as long as the steps do. heights is not part of the
// list: methods that must reach it, such as set_owner and clear_positions, do so separately, and
// the searches below do not look into it.
std::vector<operation*> transformation_grid_operation::chain() const
{
    std::vector<operation*> members;
    for (operation* member : {source_projection_step.get(), shift.get(), target_projection_step.get()})
        if (member)
            members.push_back(member);
    return members;
}

bool transformation_grid_operation::set_position(const position_item& item)
{
    bool matched = operation::set_position(item);
    for (operation* member : chain())
        matched = member->set_position(item);
    return matched;
}

void transformation_grid_operation::set_owner(operation_owner* new_owner)
{
    operation::set_owner(new_owner);
    for (operation* member : chain())
        member->set_owner(new_owner);
    if (heights)
        heights->set_owner(new_owner);
}

namespace
{
// Shared by the find methods. The caller has already searched the operation itself and passes the
// result as own, which wins; otherwise the members are asked in chain order and the first hit ends
// the search.
template <class search>
operation* first_found(operation* own, const std::vector<operation*>& members, search&& find)
{
    if (own)
        return own;
    for (operation* member : members)
        if (operation* found = find(*member))
            return found;
    return nullptr;
}
} // namespace

operation* transformation_grid_operation::find(int32_t kind_code, coordinate_type_t type, int32_t datum_index)
{
    return first_found(operation::find(kind_code, type, datum_index), chain(),
                       [&](operation& member) { return member.find(kind_code, type, datum_index); });
}

operation* transformation_grid_operation::find_by_name(int32_t kind_code, coordinate_type_t type,
                                                       const std::string& datum_name)
{
    return first_found(operation::find_by_name(kind_code, type, datum_name), chain(),
                       [&](operation& member) { return member.find_by_name(kind_code, type, datum_name); });
}

operation* transformation_grid_operation::find_position(coordinate_type_t type, int32_t datum_index)
{
    return first_found(operation::find_position(type, datum_index), chain(),
                       [&](operation& member) { return member.find_position(type, datum_index); });
}

operation* transformation_grid_operation::find_position_by_name(coordinate_type_t type,
                                                                const std::string& datum_name)
{
    return first_found(operation::find_position_by_name(type, datum_name), chain(),
                       [&](operation& member) { return member.find_position_by_name(type, datum_name); });
}

operation* transformation_grid_operation::find_node(int32_t node)
{
    return first_found(operation::find_node(node), chain(),
                       [&](operation& member) { return member.find_node(node); });
}

operation* transformation_grid_operation::find_by_kind_index(int32_t kind_code, int32_t datum_index)
{
    return first_found(operation::find_by_kind_index(kind_code, datum_index), chain(),
                       [&](operation& member) { return member.find_by_kind_index(kind_code, datum_index); });
}

// Gives this operation the first and last number of its range, with the steps and then heights
// numbered in between. With n = 5, no projections or heights and a shift that returns 8,
// first_node is 5, the shift starts at 6, second_node is 8 and 9 is returned as the next free
// number.
int32_t transformation_grid_operation::number_nodes(int32_t n)
{
    first_node = n;
    int32_t next = n + 1;
    for (operation* member : chain())
        next = member->number_nodes(next);
    if (heights)
        next = heights->number_nodes(next);
    second_node = next;
    return second_node + 1;
}

// Turns the raw result of the chain into the final one. from is the position the computation began
// with and to the one it must fill, so reverse passes them the other way round. work comes in with
// the shifted coordinates and leaves with those to be stored.
void transformation_grid_operation::finish(position_item& work, position_item& from, position_item& to)
{
    if (!heights)
    {
        derive_by_forward(work, to);
        return;
    }
    // Computed from the untouched starting position and not from work, so it does not depend on
    // whether the grid covered the point.
    position_item stand_in = heights->convert(from);
    // Off the grid the Helmert result replaces the position as a whole. Only the grid_failed bit
    // is cleared, because the point now has a usable answer; other validity bits of that result
    // remain.
    if (work.validity & validity::grid_failed)
    {
        work = stand_in;
        work.validity &= static_cast<validity_t>(~validity::grid_failed);
        return;
    }
    // The Helmert result has to be brought to the form of work before its third coordinate can
    // stand in for the height there. Horizontal values stay those of the grid. If the derivation
    // fails, work keeps its own height.
    if (derive_by_reverse(stand_in, work))
    {
        work.coordinate[2] = stand_in.coordinate[2];
        // The merged position is handed to the operation and its steps before the last derivation,
        // so that they do not keep the one without the new height.
        set_position(work);
    }
    derive_by_forward(work, to);
}

// Converts source to target. The source projection runs forward to give the shift projected
// coordinates, and the target projection runs in reverse to leave them again. The returned
// reference is to the stored target, so the next computation overwrites it.
const position_item& transformation_grid_operation::forward(const position_item& input)
{
    if (!shift)
        throw invalid_transformation(*this, input.coordinate);
    // An answer from the screening is returned at once, before the source is stored or any step
    // runs.
    if (const position_item* answered = screen_input(input, true))
        return *answered;
    source.store(input.coordinate, input.validity);
    position_item work = input;
    if (source_projection_step)
    {
        // work is matched to whichever step comes first: the projection if there is one, else the
        // shift.
        compatible(work, source_projection_step->source);
        work = source_projection_step->forward(work);
    }
    else
        compatible(work, shift->source);
    work = shift->forward(work);
    if (target_projection_step)
        work = target_projection_step->reverse(work);
    finish(work, source, target);
    target.store(work.coordinate, work.validity);
    return target;
}

// Mirrors forward: the target projection now runs forward and the source projection in reverse,
// with the shift reversed between them. Both projections start from their own source side when
// they lead into the grid, hence target_projection_step->source below, while a bare shift is
// entered at its target.
const position_item& transformation_grid_operation::reverse(const position_item& input)
{
    if (!shift)
        throw invalid_transformation(*this, input.coordinate);
    if (const position_item* answered = screen_input(input, false))
        return *answered;
    target.store(input.coordinate, input.validity);
    position_item work = input;
    if (target_projection_step)
    {
        compatible(work, target_projection_step->source);
        work = target_projection_step->forward(work);
    }
    else
        compatible(work, shift->target);
    work = shift->reverse(work);
    if (source_projection_step)
        work = source_projection_step->reverse(work);
    finish(work, target, source);
    source.store(work.coordinate, work.validity);
    return source;
}

// True if the operation itself or any step of the chain has the position. This and the three tests
// that follow stop at the first hit, and all of them pass over heights.
bool transformation_grid_operation::has_defined_position(int32_t datum_index, coordinate_type_t type) const
{
    if (operation::has_defined_position(datum_index, type))
        return true;
    for (operation* member : chain())
        if (member->has_defined_position(datum_index, type))
            return true;
    return false;
}

bool transformation_grid_operation::has_defined_position_by_name(const std::string& datum_name,
                                                                 coordinate_type_t type) const
{
    if (operation::has_defined_position_by_name(datum_name, type))
        return true;
    for (operation* member : chain())
        if (member->has_defined_position_by_name(datum_name, type))
            return true;
    return false;
}

bool transformation_grid_operation::has_position(int32_t datum_index, coordinate_type_t type) const
{
    if (operation::has_position(datum_index, type))
        return true;
    for (operation* member : chain())
        if (member->has_position(datum_index, type))
            return true;
    return false;
}

bool transformation_grid_operation::has_position_by_name(const std::string& datum_name,
                                                         coordinate_type_t type) const
{
    if (operation::has_position_by_name(datum_name, type))
        return true;
    for (operation* member : chain())
        if (member->has_position_by_name(datum_name, type))
            return true;
    return false;
}

// Clears the stored positions only; the steps stay in place and the operation can compute again.
// heights and datums lie outside the chain and need their own calls.
void transformation_grid_operation::clear_positions()
{
    operation::clear_positions();
    for (operation* member : chain())
        member->clear_positions();
    if (heights)
        heights->clear_positions();
    datums.clear_positions();
}

size_t transformation_grid_operation::defined_nodes(node_list& nodes) const
{
    size_t count = operation::defined_nodes(nodes);
    for (operation* member : chain())
        count += member->defined_nodes(nodes);
    return count;
}

// Own positions go before those of the steps, in the same order as has_defined_position. When
// nobody has the position, the base class is asked all the same and its answer is returned.
const position_item& transformation_grid_operation::defined_position(int32_t datum_index,
                                                                     coordinate_type_t type) const
{
    if (!operation::has_defined_position(datum_index, type))
        for (operation* member : chain())
            if (member->has_defined_position(datum_index, type))
                return member->defined_position(datum_index, type);
    return operation::defined_position(datum_index, type);
}

// Without a shift this gives true and inside_coverage gives false, so the two agree that nothing
// is covered.
bool transformation_grid_operation::outside_coverage(const point3& value, coordinate_type_t type) const
{
    return shift ? shift->outside_coverage(value, type) : true;
}

bool transformation_grid_operation::inside_coverage(const point3& value, coordinate_type_t type) const
{
    return shift ? shift->inside_coverage(value, type) : false;
}

// The base call must come first: the projections, the shift and datums read the names back from
// source and target. The swap has been dealt with there, which is why the shift gets false;
// passing swap on would turn the names round a second time.
void transformation_grid_operation::set_names(const std::string& source_name, const std::string& target_name,
                                              bool swap)
{
    operation::set_names(source_name, target_name, swap);
    if (source_projection_step)
        source_projection_step->set_name(source.name);
    if (shift)
        shift->set_names(source.name, target.name, false);
    if (target_projection_step)
        target_projection_step->set_name(target.name);
    datums.set_names(source, target);
    if (heights)
        heights->set_names(source_name, target_name, false);
}

// Follows the same order as set_names: the base stores the indices, and the steps then take them
// from source and target. Each projection gets one index, that of the side it stands on.
void transformation_grid_operation::set_indices(int32_t source_index, int32_t target_index, bool swap)
{
    operation::set_indices(source_index, target_index, swap);
    if (source_projection_step)
        source_projection_step->set_index(source.index);
    if (shift)
        shift->set_indices(source.index, target.index, false);
    if (target_projection_step)
        target_projection_step->set_index(target.index);
    datums.set_indices(source, target);
    if (heights)
        heights->set_indices(source_index, target_index, false);
}

// datums is refreshed from this operation and tried first; the base class derivation runs only if
// that fails. derive_by_forward differs just in the direction flag, and finish relies on both.
bool transformation_grid_operation::derive_by_reverse(position_item& item, const position_item& wanted)
{
    datums.fetch(*this);
    return datums.derive(item, wanted, false) || operation::derive_by_reverse(item, wanted);
}

bool transformation_grid_operation::derive_by_forward(position_item& item, const position_item& wanted)
{
    datums.fetch(*this);
    return datums.derive(item, wanted, true) || operation::derive_by_forward(item, wanted);
}
} // namespace Vek::geo2
