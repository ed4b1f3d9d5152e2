// A motion interface answered from plain slot structs: a decoder fills the slots while decoding and
// overrides only the getters it must compute.
#pragma once

#include "obs/interfaces/IVruObsDecoder.h"
#include "obs/slots/PendingFill.h"
#include "obs/slots/SlotAt.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace Vek::obs
{
// Angles in degrees; standard deviations -1 when not known.
struct VruSlot
{
    bool updated = false;
    CString name;
    bool hasRoll = false;
    double roll = 0.0;
    double rollStdDev = 0.0;
    bool hasPitch = false;
    double pitch = 0.0;
    double pitchStdDev = 0.0;
    bool hasHeave = false;
    double heave = 0.0;
    double heaveStdDev = 0.0;
    SYSTEMTIME time{};
};

template <size_t N> class VruObsStore : public IVruObsDecoder
{
public:
    int GetVruObsCount() override { return static_cast<int>(N); }
    CString GetVruObsName(int index) override { return VruSlotAt(index).name; }
    bool HasRoll(int index) override { return VruSlotAt(index).hasRoll; }
    double GetRoll(int index) override { return VruSlotAt(index).roll; }
    double GetRollStdDev(int index) override { return VruSlotAt(index).rollStdDev; }
    bool HasPitch(int index) override { return VruSlotAt(index).hasPitch; }
    double GetPitch(int index) override { return VruSlotAt(index).pitch; }
    double GetPitchStdDev(int index) override { return VruSlotAt(index).pitchStdDev; }
    bool HasHeave(int index) override { return VruSlotAt(index).hasHeave; }
    double GetHeave(int index) override { return VruSlotAt(index).heave; }
    double GetHeaveStdDev(int index) override { return VruSlotAt(index).heaveStdDev; }
    SYSTEMTIME GetVruObsTime(int index) override { return VruSlotAt(index).time; }
    bool IsVruObsUpdated(int index) override { return VruSlotAt(index).updated; }

    std::array<VruSlot, N> m_vruSlots{};

protected:
    // A decoder whose slots cost more to fill than most datagrams' readers ask for marks them pending when
    // it has decoded; the first read then fills them, through FillVruSlotsOnRead.
    const VruSlot& VruSlotAt(int index)
    {
        m_vruFill.BeforeRead([this] { FillVruSlotsOnRead(); });
        return SlotAt(m_vruSlots, index);
    }
    void SetVruSlotsPending() { m_vruFill.Raise(); }
    // The updated slots and their values without a call per getter, for a decoder whose updated, Has and
    // value getters are the store's own (its count may be its own).
    int NextUpdatedVruSlot(int index)
    {
        m_vruFill.BeforeRead([this] { FillVruSlotsOnRead(); });
        const int count = std::min(GetVruObsCount(), static_cast<int>(N));
        for (index = index < 0 ? 0 : index; index < count; ++index)
            if (m_vruSlots[static_cast<size_t>(index)].updated)
                return index;
        return -1;
    }
    void CopyVruSlotValues(int index, VruObsValues& values)
    {
        const VruSlot& slot = VruSlotAt(index);
        values = VruObsValues{};
        if ((values.hasRoll = slot.hasRoll))
        {
            values.roll = slot.roll;
            values.rollStdDev = slot.rollStdDev;
        }
        if ((values.hasPitch = slot.hasPitch))
        {
            values.pitch = slot.pitch;
            values.pitchStdDev = slot.pitchStdDev;
        }
        if ((values.hasHeave = slot.hasHeave))
        {
            values.heave = slot.heave;
            values.heaveStdDev = slot.heaveStdDev;
        }
        if (values.hasRoll || values.hasPitch || values.hasHeave)
            values.time = slot.time;
    }
    virtual void FillVruSlotsOnRead() {}

private:
    PendingFill m_vruFill;
};
} // namespace Vek::obs
