// The operations that lead from one datum to another, run in order until one holds the wanted endpoint.
#pragma once

#include "geo2/operations/sequences/operation_sequence_container.h"

#include <cstdint>

namespace Vek::geo2
{
class datum_transformation : public operation_sequence_container
{
public:
    datum_transformation(int32_t source_index = -1, int32_t target_index = -1)
        : source_index(source_index), target_index(target_index)
    {
    }

    // Stops at the wanted type on the target datum, or at its geographic form for the target's own chain.
    void convert(position_item& item, int32_t target_datum_index, coordinate_type_t wanted_type);
    position_item convert_point(const point3& value, coordinate_type_t type, int32_t target_datum_index,
                                coordinate_type_t wanted_type);

    int32_t source_index;
    int32_t target_index;
};
} // namespace Vek::geo2
