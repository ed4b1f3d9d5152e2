// Parser of the uncorrected WASSP bathymetry ping ("GENBATHY"): per beam a two-way travel time in samples
// and a beam angle, served as range and angle beams with ranges in seconds.
#pragma once

#include "core/time/VEKTime.h"
#include "obs/interfaces/IBathyParser.h"
#include "obs/slots/MultibeamObsStore.h"

#include <cstdint>
#include <span>

class UncorrBathyParser : public Vek::obs::MultibeamObsStore<1, IBathyParser>
{
public:
    static constexpr size_t kHeaderLength = 88;
    static constexpr size_t kBeamLength = 16;
    static constexpr size_t kTrailerLength = 4;

    struct Header
    {
        double timeOfDayMs = 0.0;
        uint8_t day = 0;
        uint8_t month = 0;
        uint16_t year = 0;
        int32_t pingNumber = 0;
        int32_t beamCount = 0;
        float sampleRate = 0.0f;
        float soundVelocity = 0.0f;
    };
    UncorrBathyParser();
    ~UncorrBathyParser() override = default;

    // IBathyParser: one system. A message that is not a whole ping of its own beams is rejected and
    // leaves no ping reported. Without the sensor's time the ping takes the receive time.
    bool ParsePacket(std::span<const uint8_t> packet, SYSTEMTIME time, bool useSensorTime) override;
    double GetParserValue(int) override { return m_header.sampleRate; }
    void Reset() override;

    // IMultibeamDecoder: from the store's one slot, named "1", with range and angle beams whose ranges are
    // in seconds: the one-way travel time and the beam angle with its sign turned. The ping time is the
    // header's date and time of day.
    int GetMultibeamSystemCount() override { return m_multibeamSlots[0].updated ? 1 : 0; }
    // The header's count, which a rejected message leaves as it leaves the header's other values.
    int GetBeamCount(int) override { return m_header.beamCount; }

    const Header& StoredHeader() const { return m_header; }

private:
    // The slot's header values and ping time from m_header.
    void StoreHeader();
    // The header's date and time of day; the invalid time when they name none.
    static CVEKTime TimeOf(const Header& header);

    Header m_header;
};
