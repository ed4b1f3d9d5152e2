/*
 * Keeps a pair of datums in step with the transformation between them: names, indices and
 * direction change on both sides together, because the transformation holds its own copy of the
 * datums. Operations are built by the transformation and then named from the datums held here.
 * Without a transformation there is nothing to build, and the builders return null.
 */
#include "geo2/operations/transformations/transformation_definition.h"

namespace Vek::geo2
{
transformation_definition::transformation_definition()
{
    unit = unit_of_measure();
    unit.kind = unit_kind::unknown;
}

transformation_definition::transformation_definition(const transformation_definition& other)
    : geodetic_item(other), source_datum(other.source_datum), target_datum(other.target_datum),
      held(other.held ? other.held->clone() : nullptr)
{
}

void transformation_definition::set_transformation(transformation* given, bool take_copy)
{
    // The reset below would destroy the very object that given points to, so the pointer already
    // held is turned away first, even when a copy was asked for.
    if (given == held.get())
        return;
    held.reset();
    // Without take_copy the raw pointer becomes owned here, and the caller must not delete it.
    if (given)
        held = take_copy ? given->clone() : std::unique_ptr<transformation>(given);
}

void transformation_definition::set_datum_names(const std::string& source_name,
                                                const std::string& target_name, bool rename)
{
    source_datum.name = source_name;
    target_datum.name = target_name;
    if (rename || name.empty())
        rename_from_datums();
    if (held)
    {
        held->source_datum.name = source_name;
        held->target_datum.name = target_name;
    }
}

void transformation_definition::set_datum_indices(int32_t source_index, int32_t target_index)
{
    source_datum.index = source_index;
    target_datum.index = target_index;
    if (held)
    {
        held->source_datum.index = source_index;
        held->target_datum.index = target_index;
    }
}

operation* transformation_definition::build_operation()
{
    if (!held)
        return nullptr;
    operation* built = held->rebuild_operation().get();
    if (built)
        built->set_names(source_datum.name, target_datum.name, false);
    return built;
}

std::unique_ptr<operation> transformation_definition::create_operation() const
{
    if (!held)
        return nullptr;
    std::unique_ptr<operation> built = held->create_operation();
    if (built)
        built->set_names(source_datum.name, target_datum.name, false);
    return built;
}

operation* transformation_definition::cached_operation() const
{
    return held ? held->owned_operation().get() : nullptr;
}

void transformation_definition::reverse()
{
    swap_datums(source_datum, target_datum);
    rename_from_datums();
    if (held)
        held->reverse();
}

void transformation_definition::reverse_with_operation()
{
    reverse();
    // The operation is rebuilt only where one existed, so a definition that has built none stays
    // without one.
    if (held && held->owned_operation())
        build_operation();
}

bool transformation_definition::is_automatic() const
{
    return (held && held->is_automatic()) || status == automatic_status;
}

void transformation_definition::set_default_unit()
{
    apply_default_unit(unit_of_measure_meter());
}

void transformation_definition::set_default_area()
{
    apply_world_area();
}

void transformation_definition::rename_from_datums()
{
    // Datums A and B give "A to B". An empty target clears the name; when only the source is
    // empty, the earlier name stays.
    if (!source_datum.name.empty() && !target_datum.name.empty())
        name = source_datum.name + " to " + target_datum.name;
    else if (target_datum.name.empty())
        name.clear();
}
} // namespace Vek::geo2
