// The channels' one-call reads of a slot store answered from its slots, for a decoder whose getters of
// what a read gives are the store's own; a read it leaves out stays the interface's, through the getters.
#pragma once

#include "obs/slots/NavObsStore.h"
#include "obs/slots/PosObsStore.h"
#include "obs/slots/VruObsStore.h"

#include <cstddef>

namespace Vek::obs
{
// Which reads go to the slots: the walk over the updated ones, a slot's values, a position's entries.
enum SlotReads : unsigned
{
    kUpdatedSlots = 1,
    kSlotValues = 2,
    kSlotEntries = 4,
    kAllSlotReads = kUpdatedSlots | kSlotValues | kSlotEntries,
};

template <size_t N, unsigned Reads = kAllSlotReads> class PosSlotReads : public PosObsStore<N>
{
public:
    int NextUpdatedPosObs(int index) override
    {
        if constexpr ((Reads & kUpdatedSlots) != 0)
            return this->NextUpdatedPosSlot(index);
        else
            return IPosObsDecoder::NextUpdatedPosObs(index);
    }
    void GetPosObsValues(int index, PosObsValues& values) override
    {
        if constexpr ((Reads & kSlotValues) != 0)
            this->CopyPosSlotValues(index, values);
        else
            IPosObsDecoder::GetPosObsValues(index, values);
    }
    void GetPosObsEntries(int index, PosObsEntries& entries) override
    {
        if constexpr ((Reads & kSlotEntries) != 0)
            this->CopyPosSlotEntries(index, entries);
        else
            IPosObsDecoder::GetPosObsEntries(index, entries);
    }
};

template <size_t N, unsigned Reads = kAllSlotReads> class NavSlotReads : public NavObsStore<N>
{
public:
    int NextUpdatedNavObs(int index) override
    {
        if constexpr ((Reads & kUpdatedSlots) != 0)
            return this->NextUpdatedNavSlot(index);
        else
            return INavObsDecoder::NextUpdatedNavObs(index);
    }
    void GetNavObsValues(int index, NavObsValues& values) override
    {
        if constexpr ((Reads & kSlotValues) != 0)
            this->CopyNavSlotValues(index, values);
        else
            INavObsDecoder::GetNavObsValues(index, values);
    }
};

template <size_t N, unsigned Reads = kAllSlotReads> class VruSlotReads : public VruObsStore<N>
{
public:
    int NextUpdatedVruObs(int index) override
    {
        if constexpr ((Reads & kUpdatedSlots) != 0)
            return this->NextUpdatedVruSlot(index);
        else
            return IVruObsDecoder::NextUpdatedVruObs(index);
    }
    void GetVruObsValues(int index, VruObsValues& values) override
    {
        if constexpr ((Reads & kSlotValues) != 0)
            this->CopyVruSlotValues(index, values);
        else
            IVruObsDecoder::GetVruObsValues(index, values);
    }
};
} // namespace Vek::obs
