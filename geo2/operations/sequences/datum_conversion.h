// The operations of one datum that change the kind of coordinates without changing the datum (geographic,
// geocentric, projected, engineering, vertical heights), linked into one chain.
#pragma once

#include "geo2/operations/sequences/operation_sequence_container.h"

#include <cstdint>

namespace Vek::geo2
{
class datum_conversion : public operation_sequence_container
{
public:
    explicit datum_conversion(int32_t index = -1) : datum_index(index) {}

    // Fills every gap between neighbours from the chain's own operations; throws invalid_sequence where
    // it cannot.
    void link();
    // One pair: true when it needs nothing or the missing operation was inserted before next.
    bool insert_missing(const operation* previous, const operation* next);
    // Links and numbers the nodes from 0; whether any node was numbered.
    bool prepare();

    // Moves the item along the chain towards the wanted kind; its datum stays.
    void convert(position_item& item, coordinate_type_t wanted_type);
    position_item convert_point(const point3& value, int32_t index, coordinate_type_t type,
                                coordinate_type_t wanted_type);
    void forward_pass(position_item& item, coordinate_type_t wanted_type);
    void backward_pass(position_item& item, coordinate_type_t wanted_type);
    static int32_t kind_step(coordinate_type_t a, coordinate_type_t b);
    static bool applies_forward(coordinate_type_t item_type, coordinate_type_t wanted_type,
                                const operation* step);
    static bool applies_backward(coordinate_type_t item_type, coordinate_type_t wanted_type,
                                 const operation* step);

    void set_position(const point3& value, int32_t index, coordinate_type_t type);
    void set_position_item(const position_item& item);

    int32_t datum_index;
};
} // namespace Vek::geo2
