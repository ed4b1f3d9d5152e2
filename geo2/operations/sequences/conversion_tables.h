// The coordinate manager's two tables: one conversion chain per datum index, and per source datum index
// the datum transformations leaving it.
#pragma once

#include "geo2/operations/sequences/datum_conversion.h"
#include "geo2/operations/sequences/datum_transformation.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Vek::geo2
{
class conversion_table
{
public:
    void add_operation(int32_t datum_index, std::shared_ptr<operation> step);
    operation* find_position(coordinate_type_t type, int32_t datum_index) const;
    operation* find_by_kind_index(int32_t kind, int32_t datum_index) const;
    operation* find(int32_t kind, coordinate_type_t type, int32_t datum_index) const;
    void set_position(const point3& value, int32_t datum_index, coordinate_type_t type);
    void set_position_item(const position_item& item);
    void convert(position_item& item, coordinate_type_t wanted_type);
    // Links and numbers every chain; false as soon as one is empty or numbers nothing; throws
    // invalid_sequence for a gap that cannot be filled.
    bool prepare_all();
    void clear_positions_all();
    void clear() { entries.clear(); }
    // Null for an index without a chain.
    datum_conversion* entry(int32_t datum_index);

private:
    std::map<int32_t, datum_conversion> entries;
};

class transformation_table
{
public:
    void add_datum_transformation(const datum_transformation& transformation);
    const datum_transformation* find_datum_transformation(int32_t source_index, int32_t target_index) const;
    void clear() { entries.clear(); }

private:
    std::map<int32_t, std::vector<datum_transformation>> entries;
};
} // namespace Vek::geo2
