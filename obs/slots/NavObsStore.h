// A navigation interface answered from plain slot structs: a decoder fills the slots while decoding and
// overrides only the getters it must compute.
#pragma once

#include "obs/interfaces/INavObsDecoder.h"
#include "obs/slots/PendingFill.h"
#include "obs/slots/SlotAt.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace Vek::obs
{
struct NavSlot
{
    bool updated = false;
    CString name;
    double value = 0.0;
    double stdDev = 0.0;
    SYSTEMTIME time{};
};

template <size_t N> class NavObsStore : public INavObsDecoder
{
public:
    int GetNavObsCount() override { return static_cast<int>(N); }
    CString GetNavObsName(int index) override { return NavSlotAt(index).name; }
    double GetNavObsValue(int index) override { return NavSlotAt(index).value; }
    double GetNavObsStdDev(int index) override { return NavSlotAt(index).stdDev; }
    SYSTEMTIME GetNavObsTime(int index) override { return NavSlotAt(index).time; }
    bool IsNavObsUpdated(int index) override { return NavSlotAt(index).updated; }

    std::array<NavSlot, N> m_navSlots{};

protected:
    // A decoder whose slots cost more to fill than most datagrams' readers ask for marks them pending when
    // it has decoded; the first read then fills them, through FillNavSlotsOnRead.
    const NavSlot& NavSlotAt(int index)
    {
        m_navFill.BeforeRead([this] { FillNavSlotsOnRead(); });
        return SlotAt(m_navSlots, index);
    }
    void SetNavSlotsPending() { m_navFill.Raise(); }
    // The updated slots and their values without a call per getter, for a decoder whose updated and value
    // getters are the store's own (its count may be its own).
    int NextUpdatedNavSlot(int index)
    {
        m_navFill.BeforeRead([this] { FillNavSlotsOnRead(); });
        const int count = std::min(GetNavObsCount(), static_cast<int>(N));
        for (index = index < 0 ? 0 : index; index < count; ++index)
            if (m_navSlots[static_cast<size_t>(index)].updated)
                return index;
        return -1;
    }
    void CopyNavSlotValues(int index, NavObsValues& values)
    {
        const NavSlot& slot = NavSlotAt(index);
        values.time = slot.time;
        values.value = slot.value;
        values.stdDev = slot.stdDev;
    }
    virtual void FillNavSlotsOnRead() {}

private:
    PendingFill m_navFill;
};
} // namespace Vek::obs
