/*
 * Stores the datum transformations of a coordinate manager and links them, together with the
 * vertical datums, to the manager's datum list. Definitions are kept by the names of their source
 * and target datum, and the indices beside the names are derived from them. add_transformation
 * wraps a bare transformation in a definition and hands it to add_transformation_definition, which
 * replaces or appends. resolve_transformation_definitions renews the indices later and gathers the
 * grid and geoid files that the set-up refers to.
 */
#include "geo2/coordmgr/manager/coordinate_manager.h"

#include "core/text/StringFunctions.h"
#include "geo2/grids/transformations/transformation_grid.h"

namespace Vek::geo2
{
// A definition with the same source and target names keeps its place and only gets a copy of the
// new transformation; otherwise the list grows. The reverse pair counts as a different definition
// here. A result of -1 means that a datum name gave no index, not that nothing was stored.
int32_t coordinate_manager::add_transformation_definition(const transformation_definition& definition)
{
    transformation_definition* stored = nullptr;
    for (transformation_definition& existing : definitions)
        if (existing.source_datum.name == definition.source_datum.name &&
            existing.target_datum.name == definition.target_datum.name)
        {
            stored = &existing;
            break;
        }
    if (stored)
        stored->set_transformation(definition.owned_transformation(), true);
    else
    {
        transformation_operations.clear();
        definitions.push_back(definition);
        stored = &definitions.back();
    }
    const int32_t source = resolve_datum_index(stored->source_datum.name);
    const int32_t target = resolve_datum_index(stored->target_datum.name);
    stored->set_datum_indices(source, target);
    return transformation_definition_index(source, target);
}

int32_t coordinate_manager::add_transformation(const std::string& source_name, const std::string& target_name,
                                               transformation* given, bool clone)
{
    // Without clone the transformation is ours from here on, also when it is refused.
    std::unique_ptr<transformation> refused(clone ? nullptr : given);
    if (!given || source_name == target_name)
        return -1;
    const int32_t source = resolve_datum_index(source_name);
    const int32_t target = resolve_datum_index(target_name);
    if (source < 0 || target < 0)
        return -1;
    transformation_definition definition;
    // Ownership leaves the guard only after the checks have passed, so each early return above
    // still deletes a transformation that was handed over.
    definition.set_transformation(clone ? given : refused.release(), clone);
    definition.set_datum_names(source_name, target_name, true);
    definition.set_datum_indices(source, target);
    return add_transformation_definition(definition);
}

const transformation_definition*
coordinate_manager::find_transformation_definition(const std::string& source_name,
                                                   const std::string& target_name) const
{
    for (const transformation_definition& definition : definitions)
        if (definition.source_datum.name == source_name && definition.target_datum.name == target_name)
            return &definition;
    return nullptr;
}

transformation* coordinate_manager::find_transformation(const std::string& source_name,
                                                        const std::string& target_name) const
{
    const transformation_definition* definition = find_transformation_definition(source_name, target_name);
    return definition ? definition->owned_transformation() : nullptr;
}

const transformation_definition* coordinate_manager::transformation_definition_at(size_t index) const
{
    return index < definitions.size() ? &definitions[index] : nullptr;
}

transformation_definition* coordinate_manager::transformation_definition_at(size_t index)
{
    return index < definitions.size() ? &definitions[index] : nullptr;
}

// Unlike the search by names, this one ignores direction: with a definition from datum 2 to datum
// 5, both (2, 5) and (5, 2) find it. Negative indices are turned away first, since they could
// match definitions whose datums are unresolved.
int32_t coordinate_manager::transformation_definition_index(int32_t a, int32_t b) const
{
    if (a < 0 || b < 0)
        return -1;
    for (size_t i = 0; i < definitions.size(); ++i)
    {
        const int32_t source = definitions[i].source_datum.index;
        const int32_t target = definitions[i].target_datum.index;
        if ((source == a && target == b) || (source == b && target == a))
            return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t coordinate_manager::transformation_definition_index_by_words(const word_list& words) const
{
    for (size_t i = 0; i < definitions.size(); ++i)
        if (StringContainsList(definitions[i].name, words, true, true))
            return static_cast<int32_t>(i);
    return -1;
}

vertical_datum* coordinate_manager::vertical_datum_by_code(int32_t geodetic_index)
{
    // Runs the const overload so that the search exists once; dropping const again is allowed
    // because this object is not const here.
    return const_cast<vertical_datum*>(std::as_const(*this).vertical_datum_by_code(geodetic_index));
}

const vertical_datum* coordinate_manager::vertical_datum_by_code(int32_t geodetic_index) const
{
    for (const vertical_datum& vertical : vertical_datums)
        if (vertical.geodetic_datum_index == geodetic_index)
            return &vertical;
    return nullptr;
}

void coordinate_manager::attach_vertical_datum(vertical_datum& datum)
{
    datum.geodetic_datum_index = resolve_datum_index(datum.geodetic_datum_name);
    const geodetic_datum* system = system_datum();
    for (const auto& model : datum.models())
    {
        // A model that names no datum takes the system datum, and this must come before the index
        // is looked up from the name.
        if (model->geodetic_datum_name.empty() && system)
            model->geodetic_datum_name = system->name;
        model->geodetic_datum_index = resolve_datum_index(model->geodetic_datum_name);
    }
}

bool coordinate_manager::resolve_transformation_definitions()
{
    bool resolved = true;
    for (transformation_definition& definition : definitions)
    {
        const int32_t source = geodetic_datum_index(definition.source_datum.name);
        const int32_t target = geodetic_datum_index(definition.target_datum.name);
        // One unknown datum makes the result false but does not end the loop, so the other
        // definitions still get indices and the files are still gathered.
        if (source < 0 || target < 0)
            resolved = false;
        else
            definition.set_datum_indices(source, target);
        // The cast gives null for a definition without a transformation as well as for one of
        // another type.
        if (const auto* grid = dynamic_cast<const transformation_grid*>(definition.owned_transformation()))
            collect_shift_grid_files(grid->shift());
    }
    collect_shift_grid_files(projection.grid_shift());
    collect_geoid_model_files();
    return resolved;
}
} // namespace Vek::geo2
