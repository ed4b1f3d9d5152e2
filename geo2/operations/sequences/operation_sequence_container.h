// An ordered list of operations that a chain runs through; the operations are shared with the coordinate
// manager that builds them.
#pragma once

#include "geo2/operations/base/operation.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Vek::geo2
{
using operation_list = std::vector<std::shared_ptr<operation>>;

class operation_sequence_container
{
public:
    operation_sequence_container() = default;
    // Null entries are left out of a copy.
    operation_sequence_container(const operation_sequence_container& other);
    operation_sequence_container& operator=(const operation_sequence_container& other);
    virtual ~operation_sequence_container() = default;

    virtual void clear() { operations.clear(); }

    void add(std::shared_ptr<operation> step) { operations.push_back(std::move(step)); }
    // Null for a position outside the list.
    operation* at(int64_t position) const;
    operation* find_by_kind_index(int32_t kind, int32_t datum_index) const;
    operation* find(int32_t kind, coordinate_type_t type, int32_t datum_index) const;
    operation* find_position(coordinate_type_t type, int32_t datum_index) const;
    void clear_positions();
    const operation_list& list() const { return operations; }

protected:
    operation_list operations;
};
} // namespace Vek::geo2
