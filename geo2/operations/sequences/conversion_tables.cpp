/*
 * Routes each request to the chain or the transformations kept under a datum index. Steps go in
 * through add_operation, and prepare_all has to follow the last of them, as linking is what fills
 * the gaps between neighbours. A search under an unknown index gives null, while setting or
 * converting there does nothing and leaves the caller's item as it was.
 */
#include "geo2/operations/sequences/conversion_tables.h"

namespace Vek::geo2
{
void conversion_table::add_operation(int32_t datum_index, std::shared_ptr<operation> step)
{
    if (datum_index < 0 || !step)
        return;
    datum_conversion& chain = entries[datum_index];
    // The map creates a new chain with the default index -1. Without this line the chain's
    // set_position_item would refuse the items of its own datum.
    chain.datum_index = datum_index;
    chain.add(std::move(step));
}

datum_conversion* conversion_table::entry(int32_t datum_index)
{
    const auto found = entries.find(datum_index);
    return found == entries.end() ? nullptr : &found->second;
}

operation* conversion_table::find_position(coordinate_type_t type, int32_t datum_index) const
{
    const auto found = entries.find(datum_index);
    return found == entries.end() ? nullptr : found->second.find_position(type, datum_index);
}

operation* conversion_table::find_by_kind_index(int32_t kind, int32_t datum_index) const
{
    const auto found = entries.find(datum_index);
    return found == entries.end() ? nullptr : found->second.find_by_kind_index(kind, datum_index);
}

operation* conversion_table::find(int32_t kind, coordinate_type_t type, int32_t datum_index) const
{
    const auto found = entries.find(datum_index);
    return found == entries.end() ? nullptr : found->second.find(kind, type, datum_index);
}

void conversion_table::set_position(const point3& value, int32_t datum_index, coordinate_type_t type)
{
    if (datum_conversion* chain = entry(datum_index))
        chain->set_position(value, datum_index, type);
}

void conversion_table::set_position_item(const position_item& item)
{
    if (datum_conversion* chain = entry(item.index))
        chain->set_position_item(item);
}

void conversion_table::convert(position_item& item, coordinate_type_t wanted_type)
{
    if (datum_conversion* chain = entry(item.index))
        chain->convert(item, wanted_type);
}

bool conversion_table::prepare_all()
{
    // The map runs in ascending index order, so an early false leaves the chains of higher indexes
    // unprepared.
    for (auto& [index, chain] : entries)
        if (chain.list().empty() || !chain.prepare())
            return false;
    return true;
}

void conversion_table::clear_positions_all()
{
    for (auto& [index, chain] : entries)
        chain.clear_positions();
}

void transformation_table::add_datum_transformation(const datum_transformation& transformation)
{
    if (transformation.source_index >= 0)
        entries[transformation.source_index].push_back(transformation);
}

const datum_transformation* transformation_table::find_datum_transformation(int32_t source_index,
                                                                            int32_t target_index) const
{
    if (source_index < 0 || target_index < 0)
        return nullptr;
    const auto found = entries.find(source_index);
    if (found == entries.end())
        return nullptr;
    // The first match wins: of two transformations between the same datums, the one added earlier
    // is used. The pointer refers into the vector, so adding another transformation for this
    // source can invalidate it.
    for (const auto& transformation : found->second)
        if (transformation.target_index == target_index)
            return &transformation;
    return nullptr;
}
} // namespace Vek::geo2
