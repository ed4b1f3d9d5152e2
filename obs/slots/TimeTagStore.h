// A time-tag interface answered from plain slot structs: a decoder fills the slots while decoding and
// overrides only the getters it must compute.
#pragma once

#include "obs/interfaces/ITimetagDecoder.h"
#include "obs/slots/SlotAt.h"

#include <array>
#include <cstddef>

namespace Vek::obs
{
struct TimeTagSlot
{
    bool valid = false;
    CString name;
    SYSTEMTIME time{};
    CString text;
};

template <size_t N> class TimeTagStore : public ITimetagDecoder
{
public:
    int GetTimeTagCount() override { return static_cast<int>(N); }
    CString GetTimeTagName(int index) override { return TimeTagSlotAt(index).name; }
    bool IsTimeTagValid(int index) override { return TimeTagSlotAt(index).valid; }
    SYSTEMTIME GetTimeTag(int index) override { return TimeTagSlotAt(index).time; }
    CString GetTimeTagText(int index) override { return TimeTagSlotAt(index).text; }

    std::array<TimeTagSlot, N> m_timeTagSlots{};

protected:
    const TimeTagSlot& TimeTagSlotAt(int index) const { return SlotAt(m_timeTagSlots, index); }
};
} // namespace Vek::obs
