// The slot of an index in a store's slot array, an empty slot for an index outside it: a channel that
// asks beyond the slots reads nothing rather than memory past them.
#pragma once

#include <array>
#include <cstddef>

namespace Vek::obs
{
template <class Slot, size_t N> const Slot& SlotAt(const std::array<Slot, N>& slots, int index)
{
    static const Slot empty{};
    return index >= 0 && static_cast<size_t>(index) < N ? slots[static_cast<size_t>(index)] : empty;
}
} // namespace Vek::obs
