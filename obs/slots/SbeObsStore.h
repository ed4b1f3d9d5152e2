// A single-beam interface answered from plain slot structs, one per echo-sounder channel: a decoder fills
// the slots while decoding and overrides only the getters it must compute.
#pragma once

#include "obs/interfaces/ISbeObsDecoder.h"
#include "obs/slots/SlotAt.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Vek::obs
{
// Value 1 is the sound velocity, value 2 the transducer draft; each optional value counts only with its
// flag set.
struct SbeSlot
{
    bool hasData = false;
    CString name;
    SYSTEMTIME time{};
    double depth = 0.0;
    double secondValue = 0.0;
    int32_t counter = 0;
    double value1 = 0.0;
    float value2 = 0.0f;
    float value3 = 0.0f;
    float value4 = 0.0f;
    bool value1Valid = false;
    bool value2Valid = false;
    bool value3Valid = false;
    bool value4Valid = false;
};

// The count is final: a decoder that is also a side-scan decoder, whose interface names its count alike,
// answers that one apart.
template <size_t N> class SbeObsStore : public ISbeObsDecoder
{
public:
    int GetChannelCount() final { return static_cast<int>(N); }
    CString GetChannelName(int i) override { return SbeSlotAt(i).name; }
    bool HasData(int i) override { return SbeSlotAt(i).hasData; }
    void GetSounding(int i, SYSTEMTIME& time, double& depth, double& secondValue, int32_t& counter,
                     double& value1, float& value2, float& value3, float& value4) override
    {
        const SbeSlot& s = SbeSlotAt(i);
        time = s.time;
        depth = s.depth;
        secondValue = s.secondValue;
        counter = s.counter;
        value1 = s.value1;
        value2 = s.value2;
        value3 = s.value3;
        value4 = s.value4;
    }
    bool IsOptionalValue1Valid(int i) override { return SbeSlotAt(i).value1Valid; }
    bool IsOptionalValue2Valid(int i) override { return SbeSlotAt(i).value2Valid; }
    bool IsOptionalValue3Valid(int i) override { return SbeSlotAt(i).value3Valid; }
    bool IsOptionalValue4Valid(int i) override { return SbeSlotAt(i).value4Valid; }

    std::array<SbeSlot, N> m_sbeSlots{};

protected:
    const SbeSlot& SbeSlotAt(int index) const { return SlotAt(m_sbeSlots, index); }
};
} // namespace Vek::obs
