/*
 * Turns the registered datums, definitions, projection, engineering datum and vertical datums into
 * linked operations. build_operations drives this: it prepares the references, clears the former
 * state, has each part build its step, and then collects the steps, computes a chain for each pair
 * of connected datums and prepares the sequence of each datum that has steps. The lists of
 * collected operations run parallel to datums and definitions, and the chains rely on that. A
 * failed preparation clears the prepared flag, so the next build tries again.
 */
#include "geo2/coordmgr/manager/coordinate_manager.h"

#include <deque>
#include <limits>
#include <utility>

namespace Vek::geo2
{
namespace
{
// Marks the grid caches as not computed; it has to be tested with isnan, since NaN is unequal even
// to itself.
constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

// A factor other than 1.0 alone makes a unit count as set, even without name or authority.
bool unit_unset(const unit_of_measure& unit)
{
    return (unit.authority.code < 0 || unit.authority.name.empty()) && unit.name.empty() &&
           unit.factor == 1.0;
}

bool unit_named(const unit_of_measure& unit)
{
    return unit.authority.code >= 0 && !unit.authority.name.empty();
}

// The engineering grid runs on ellipsoidal or vertical heights depending on what the system offers.
void set_height_bits(position_item& endpoint, coordinate_type_t height)
{
    // Clears bits 4 to 7 and puts the height there, so 0x1234 becomes 0x1204 before the height is
    // merged in. The height must have no bits outside that group, or they would alter the rest of
    // the type.
    endpoint.type = static_cast<coordinate_type_t>((endpoint.type & ~0xF0) | height);
    // Derived from the type, so it has to come after the change of the type.
    endpoint.tolerance = position_item::tolerance_for(endpoint.type);
}
} // namespace

// Fills in only units that are still unset, the length from the projection and the angle from the
// system datum, so units already chosen stay. It runs after ensure_system_datum in prepare because
// it reads system_index.
void coordinate_manager::adopt_units()
{
    const map_projection* map = projection.map();
    if (unit_unset(length_unit) && map && unit_named(map->length_unit))
        length_unit = resolve_unit_of_measure(map->length_unit, unit_kind::length);
    const geodetic_datum* system = geodetic_datum_at(system_index);
    if (unit_unset(angular_unit) && system && unit_named(system->unit))
        angular_unit = resolve_unit_of_measure(system->unit, unit_kind::angle);
}

void coordinate_manager::prepare()
{
    if (prepared || datums.empty())
        return;
    // Set first and taken back if either step below fails; the remaining steps still run in that
    // case.
    prepared = true;
    if (!ensure_system_datum())
        prepared = false;
    if (!resolve_transformation_definitions())
        prepared = false;
    for (vertical_datum& vertical : vertical_datums)
        attach_vertical_datum(vertical);
    adopt_units();
}

int32_t coordinate_manager::rebuild_name_index()
{
    name_index.clear();
    // Where two datums share a name, the later position overwrites the earlier one.
    for (size_t i = 0; i < datums.size(); ++i)
        name_index[datums[i].name] = static_cast<int32_t>(i);
    // Positions may have changed, so the system datum is found again by its name.
    system_index = resolve_datum_index(system_reference.name);
    return system_index;
}

void coordinate_manager::attach_to_sequence(const std::shared_ptr<operation>& step,
                                            const std::string& datum_name, int32_t datum_index)
{
    step->set_name(datum_name);
    step->set_index(datum_index);
    step->set_owner(this);
    // The first step for a datum creates its sequence and later ones are appended, so the order of
    // the calls is the order of the steps.
    sequences.try_emplace(datum_index, datum_index).first->second.add(step);
}

// Order matters throughout: names and indices are settled before steps are built, the projection
// is attached before the vertical datums, and the collected lists have to exist before the chains.
// The result is false without datums, without a system datum or with an empty sequence.
bool coordinate_manager::build_operations()
{
    ensure_reference_datum(true);
    prepare();
    clear_operations();
    clear_datum_chains();
    clear_datum_sequences();
    clear_positions();
    rebuild_name_index();
    if (datums.empty())
        return false;

    for (size_t i = 0; i < datums.size(); ++i)
        if (const std::shared_ptr<operation>& step = datums[i].rebuild_operation())
        {
            step->set_name(datums[i].name);
            step->set_index(static_cast<int32_t>(i));
            step->set_owner(this);
        }
    for (transformation_definition& definition : definitions)
    {
        const int32_t source = resolve_datum_index(definition.source_datum.name);
        const int32_t target = resolve_datum_index(definition.target_datum.name);
        // resolve_datum_index falls back to the system datum, so a negative value means that there
        // was none to fall back to.
        if (source < 0 || target < 0)
            continue;
        if (operation* step = definition.build_operation())
        {
            // These indices are what build_datum_chains later reads as the ends of its edges.
            definition.set_datum_indices(source, target);
            step->set_names(definition.source_datum.name, definition.target_datum.name, false);
            step->set_indices(source, target, false);
            step->set_owner(this);
        }
    }

    if (system_index == -1)
        system_index = resolve_datum_index(system_reference.name);
    if (system_index == -1)
    {
        prepared = false;
        return false;
    }
    const std::string system_name = datums[static_cast<size_t>(system_index)].name;

    if (projection.map())
        if (const std::shared_ptr<operation>& step = projection.rebuild_operation())
            attach_to_sequence(step, system_name, system_index);
    const bool engineering_grid = engineering.held_grid() != nullptr;
    // The grid goes either here, ahead of the vertical steps, or after them further down,
    // depending on after_vertical, but not in both places.
    if (engineering_grid && !engineering.after_vertical)
        if (const std::shared_ptr<operation>& step = engineering.rebuild_operation())
            attach_to_sequence(step, system_name, system_index);
    bool system_has_vertical = false;
    for (vertical_datum& vertical : vertical_datums)
    {
        const int32_t index = resolve_datum_index(vertical.geodetic_datum_name);
        vertical.geodetic_datum_index = index;
        // system_index is not -1 at this point, so an unresolved vertical datum, with index -1,
        // does not count.
        system_has_vertical = system_has_vertical || index == system_index;
        if (index < 0)
            continue;
        if (const std::shared_ptr<operation>& step = vertical.rebuild_operation())
            attach_to_sequence(step, vertical.geodetic_datum_name, index);
    }
    if (engineering_grid && engineering.after_vertical)
        if (const std::shared_ptr<operation>& step = engineering.rebuild_operation())
        {
            // This can be decided only after the loop above has seen all vertical datums.
            const coordinate_type_t height =
                system_has_vertical ? coordinate_type::vertical_height : coordinate_type::ellipsoidal_height;
            set_height_bits(step->source, height);
            set_height_bits(step->target, height);
            attach_to_sequence(step, system_name, system_index);
        }

    collect_operations();
    build_datum_chains();
    return link_datum_sequences();
}

// Rebuilds only what has been built before, whereas ensure_operations builds only what is absent.
void coordinate_manager::refresh_operations()
{
    if (has_operations())
        build_operations();
}

void coordinate_manager::ensure_operations()
{
    if (!has_operations())
        build_operations();
}

void coordinate_manager::collect_operations()
{
    datum_operations.clear();
    // Null entries are kept on purpose: entry i has to belong to datums[i], and below likewise to
    // definitions[i]. Skipping them would shift the later entries.
    for (const geodetic_datum& datum : datums)
        datum_operations.push_back(datum.owned_operation());
    transformation_operations.clear();
    for (const transformation_definition& definition : definitions)
    {
        const transformation* held = definition.owned_transformation();
        transformation_operations.push_back(held ? held->owned_operation() : nullptr);
    }
}

void coordinate_manager::clear_operations()
{
    datum_operations.clear();
    transformation_operations.clear();
}

void coordinate_manager::clear_positions()
{
    for (const auto& step : datum_operations)
        if (step)
            step->clear_positions();
    for (const auto& step : transformation_operations)
        if (step)
            step->clear_positions();
    for (auto& [index, sequence] : sequences)
        sequence.clear_positions();
    input.clear_value();
    output.clear_value();
    convergence_cache = not_a_number;
    scale_cache = {not_a_number, not_a_number};
}

// Breadth-first from every datum over the definitions as undirected edges, so that each chain uses the
// fewest definitions and, among equals, the first met in definition order.
void coordinate_manager::build_datum_chains()
{
    const size_t count = datums.size();
    std::vector<std::vector<std::pair<size_t, size_t>>> edges(count);
    for (const transformation_definition& definition : definitions)
    {
        const int32_t a = definition.source_datum.index;
        const int32_t b = definition.target_datum.index;
        if (a < 0 || b < 0 || static_cast<size_t>(a) >= count || static_cast<size_t>(b) >= count)
            continue;
        // Each definition is entered at both ends, with the near end first, so a path can cross it
        // in either direction.
        edges[static_cast<size_t>(a)].emplace_back(static_cast<size_t>(a), static_cast<size_t>(b));
        edges[static_cast<size_t>(b)].emplace_back(static_cast<size_t>(b), static_cast<size_t>(a));
    }
    chains.clear();
    for (size_t s = 0; s < count; ++s)
    {
        std::vector<std::vector<std::pair<size_t, size_t>>> paths(count);
        std::vector<bool> discovered(count, false);
        std::deque<size_t> queue{s};
        discovered[s] = true;
        while (!queue.empty())
        {
            const size_t u = queue.front();
            queue.pop_front();
            for (const auto& [from, v] : edges[u])
                if (!discovered[v])
                {
                    // Marked when queued, not when visited, so a datum enters the queue once and
                    // keeps the first path that reached it.
                    discovered[v] = true;
                    paths[v] = paths[u];
                    paths[v].emplace_back(u, v);
                    queue.push_back(v);
                }
        }
        std::vector<datum_transformation>& from_s = chains[static_cast<int32_t>(s)];
        from_s.reserve(count);
        for (size_t v = 0; v < count; ++v)
        {
            // An unreached datum has an empty path, so its chain stays a copy of the one from s to
            // itself, with s as target.
            datum_transformation chain(static_cast<int32_t>(s), static_cast<int32_t>(s));
            if (datum_operations[s])
                chain.add(datum_operations[s]);
            // With definitions 0 to 1 and 1 to 2, the path from 0 to 2 is (0,1), (1,2). The chain
            // then holds datum 0, the first transformation, datum 1, the second transformation and
            // datum 2, leaving out null steps.
            for (const auto& [u, w] : paths[v])
            {
                const int32_t i =
                    transformation_definition_index(static_cast<int32_t>(u), static_cast<int32_t>(w));
                if (i < 0)
                    continue;
                if (transformation_operations[static_cast<size_t>(i)])
                    chain.add(transformation_operations[static_cast<size_t>(i)]);
                if (datum_operations[w])
                    chain.add(datum_operations[w]);
                chain.target_index = static_cast<int32_t>(w);
            }
            from_s.push_back(std::move(chain));
        }
    }
}

bool coordinate_manager::link_datum_sequences()
{
    for (auto& [index, sequence] : sequences)
    {
        // Stops at the first empty sequence, so those after it are not prepared. With no sequences
        // at all the result is true.
        if (sequence.list().empty())
            return false;
        sequence.prepare();
    }
    return true;
}

const datum_transformation* coordinate_manager::find_datum_transformation(int32_t source,
                                                                          int32_t target) const
{
    if (source < 0 || target < 0)
        return nullptr;
    const auto found = chains.find(source);
    if (found == chains.end())
        return nullptr;
    // The entries are searched by target_index, not by position, because those of unreached datums
    // carry the source as target. An unconnected pair thus gives null, and equal indices give the
    // chain with at most the datum's own step.
    for (const datum_transformation& chain : found->second)
        if (chain.target_index == target)
            return &chain;
    return nullptr;
}

datum_transformation* coordinate_manager::find_datum_transformation(int32_t source, int32_t target)
{
    // as_const selects the const overload and so prevents endless recursion.
    return const_cast<datum_transformation*>(std::as_const(*this).find_datum_transformation(source, target));
}

datum_conversion* coordinate_manager::sequence_of(int32_t datum_index)
{
    const auto found = sequences.find(datum_index);
    // Null for a datum to which no step was attached. The pointer leads into sequences, so it must
    // not be kept across a rebuild.
    return found == sequences.end() ? nullptr : &found->second;
}
} // namespace Vek::geo2
