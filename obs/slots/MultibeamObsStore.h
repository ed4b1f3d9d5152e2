// A multibeam interface answered from plain slot structs whose beams are kept as output-buffer entries, so
// that the channel takes a whole ping in one copy.
#pragma once

#include "obs/interfaces/IMultibeamDecoder.h"
#include "obs/slots/SlotAt.h"

#include <array>
#include <cstddef>
#include <span>
#include <type_traits>
#include <vector>

namespace Vek::obs
{
// Beam j of a ping kept as output entries, answered through the getters' values; a beam outside the ping
// leaves the caller's values as they are and gives false.
inline bool AnswerBeam(std::span<const sEchoSounderBeamEntry> beams, int j, int32_t& number, double& offset,
                       double& v1, double& v2, double& v3, double& v4, uint8_t& quality)
{
    if (j < 0 || static_cast<size_t>(j) >= beams.size())
        return false;
    const sEchoSounderBeamEntry& b = beams[static_cast<size_t>(j)];
    number = b.beamNumber;
    offset = b.timeOffset;
    v1 = b.value1;
    v2 = b.value2;
    v3 = b.value3;
    v4 = b.value4;
    quality = b.quality;
    return true;
}

struct MultibeamSlot
{
    bool updated = false;
    CString name;
    SYSTEMTIME time{};
    // 2 when the ping time is the driver's time stamp of the datagram, 0 for the sensor's own time.
    uint16_t status = 0;
    int pingNumber = 0;
    int sampleRate = 1;
    uint16_t beamDataType = 0;
    double soundVelocity = 0.0;
    int32_t pingInt10 = 0;
    float pingFloat11 = 0.0f;
    float pingFloat12 = 0.0f;
    std::vector<sEchoSounderBeamEntry> beams;
};

// Interface is the multibeam interface the store answers: IMultibeamDecoder, or one derived from it that
// adds what the decoder computes itself (a parser inside another decoder's stream).
template <size_t N, class Interface = IMultibeamDecoder> class MultibeamObsStore : public Interface
{
    static_assert(std::is_base_of_v<IMultibeamDecoder, Interface>);

public:
    int GetMultibeamSystemCount() override { return static_cast<int>(N); }
    bool IsMultibeamUpdated(int i) override { return MultibeamSlotAt(i).updated; }
    CString GetMultibeamSystemName(int i) override { return MultibeamSlotAt(i).name; }
    SYSTEMTIME GetPingTime(int i) override { return MultibeamSlotAt(i).time; }
    uint16_t GetPingStatus(int i) override { return MultibeamSlotAt(i).status; }
    int GetBeamCount(int i) override { return static_cast<int>(MultibeamSlotAt(i).beams.size()); }
    int GetPingNumber(int i) override { return MultibeamSlotAt(i).pingNumber; }
    int GetSampleRate(int i) override { return MultibeamSlotAt(i).sampleRate; }
    uint16_t GetBeamDataType(int i) override { return MultibeamSlotAt(i).beamDataType; }
    double GetSoundVelocity(int i) override { return MultibeamSlotAt(i).soundVelocity; }
    int32_t GetPingInt10(int i) override { return MultibeamSlotAt(i).pingInt10; }
    float GetPingFloat11(int i) override { return MultibeamSlotAt(i).pingFloat11; }
    float GetPingFloat12(int i) override { return MultibeamSlotAt(i).pingFloat12; }
    // Only the getter of the slot's beam data type answers; the others leave the caller's values.
    void GetBeamRangeAngle(int i, int j, int32_t& number, double& offset, double& v1, double& v2, double& v3,
                           double& v4, uint8_t& quality) override
    {
        const uint16_t type = MultibeamSlotAt(i).beamDataType;
        if (type == 0 || type == 2 || type == 3)
            Beam(i, j, number, offset, v1, v2, v3, v4, quality);
    }
    void GetBeamXyz(int i, int j, int32_t& number, double& offset, double& x, double& y, double& z,
                    double& v4, uint8_t& quality) override
    {
        if (MultibeamSlotAt(i).beamDataType == 1)
            Beam(i, j, number, offset, x, y, z, v4, quality);
    }
    void GetBeamType21(int i, int j, int32_t& number, double& offset, double& v1, double& v4,
                       uint8_t& quality) override
    {
        double unused = 0.0;
        if (MultibeamSlotAt(i).beamDataType == 21)
            Beam(i, j, number, offset, v1, unused, unused, v4, quality);
    }
    const sEchoSounderBeamEntry* GetBeamEntries(int i) override
    {
        const MultibeamSlot& slot = MultibeamSlotAt(i);
        return slot.beams.empty() ? nullptr : slot.beams.data();
    }

    std::array<MultibeamSlot, N> m_multibeamSlots{};

protected:
    const MultibeamSlot& MultibeamSlotAt(int i) const { return SlotAt(m_multibeamSlots, i); }

private:
    void Beam(int i, int j, int32_t& number, double& offset, double& v1, double& v2, double& v3, double& v4,
              uint8_t& quality) const
    {
        AnswerBeam(MultibeamSlotAt(i).beams, j, number, offset, v1, v2, v3, v4, quality);
    }
};
} // namespace Vek::obs
