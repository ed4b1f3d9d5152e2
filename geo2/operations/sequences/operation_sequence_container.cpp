/*
 * Keeps an ordered list of shared steps and searches it from front to back, the first hit winning.
 * Null entries are skipped in searches and dropped on copying. Results are bare pointers, null
 * when nothing fits, and do not keep the operation alive.
 */
#include "geo2/operations/sequences/operation_sequence_container.h"

namespace Vek::geo2
{
operation_sequence_container::operation_sequence_container(const operation_sequence_container& other)
{
    *this = other;
}

operation_sequence_container&
operation_sequence_container::operator=(const operation_sequence_container& other)
{
    // Without this test a self-assignment would clear the list it is about to read.
    if (this != &other)
    {
        // The copy shares the operations themselves, so positions set or cleared through one list
        // show in the other.
        operations.clear();
        for (const auto& step : other.operations)
            if (step)
                operations.push_back(step);
    }
    return *this;
}

operation* operation_sequence_container::at(int64_t position) const
{
    if (position < 0 || static_cast<size_t>(position) >= operations.size())
        return nullptr;
    return operations[static_cast<size_t>(position)].get();
}

operation* operation_sequence_container::find_by_kind_index(int32_t kind, int32_t datum_index) const
{
    for (const auto& step : operations)
        if (step && step->kind == kind && step->index() == datum_index)
            return step.get();
    return nullptr;
}

operation* operation_sequence_container::find(int32_t kind, coordinate_type_t type, int32_t datum_index) const
{
    for (const auto& step : operations)
        if (operation* found = step ? step->find(kind, type, datum_index) : nullptr)
            return found;
    return nullptr;
}

operation* operation_sequence_container::find_position(coordinate_type_t type, int32_t datum_index) const
{
    for (const auto& step : operations)
        if (operation* found = step ? step->find_position(type, datum_index) : nullptr)
            return found;
    return nullptr;
}

void operation_sequence_container::clear_positions()
{
    for (const auto& step : operations)
        if (step)
            step->clear_positions();
}
} // namespace Vek::geo2
