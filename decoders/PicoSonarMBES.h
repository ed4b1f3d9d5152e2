// Decoder of the pings of a PicoSonar multibeam echo sounder: pings of equiangular beams with ranges in
// samples and 2-bit qualities, answered from its one multibeam slot, system "1".
#pragma once

#include "driverfw/framing/CPatternDecoder.h"
#include "driverfw/framing/StreamDecoding.h"
#include "obs/slots/MultibeamObsStore.h"

#include <cstdint>
#include <memory>
#include <span>

class CPicoMBESDecoder : public CPatternDecoder, public Vek::obs::MultibeamObsStore<1>
{
public:
    static constexpr uint32_t kMagic = 0x51C03BE5;
    static constexpr size_t kHeaderLength = 36;
    // The receive size; no ping is longer.
    static constexpr int kMaxPingSize = 0xFFFF;
    static constexpr int kSampleRate = 25000;

    CPicoMBESDecoder();

    // Its row of the driver's decoder table: the decoder made from the driver's settings, and its decode
    // step, the next ping into the sink.
    static std::unique_ptr<CBaseDecoder> Make(const Vek::framing::StreamDecoderSettings& settings);
    static bool Step(CBaseDecoder& decoder, const SYSTEMTIME& time,
                     const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink);

    void Reset() override;
    void Dump() override {}
    // Decodes the next ping of the buffer, found by its magic, and keeps what follows it: a datagram may
    // hold several pings, and a ping may end in the next datagram. A ping whose announced size runs past
    // the magic of the next is cut short and passed over.
    bool Decode(SYSTEMTIME* dataTime, bool useMessageTime) override;
    bool Interrogate() override { return false; }
    int GetMaxMessageSize() override { return kMaxPingSize; }
    int GetBytesToRead() override { return kMaxPingSize; }

    // The bytes a ping of beamCount beams takes: header, ranges and the qualities packed four to a byte.
    static uint64_t PingSize(uint64_t beamCount)
    {
        return kHeaderLength + 4 * beamCount + (beamCount + 3) / 4;
    }

    uint16_t m_headerValue4 = 0;
    uint16_t m_headerValue6 = 0;

private:
    void ReadPing(std::span<const uint8_t> ping, const SYSTEMTIME* dataTime, bool useMessageTime);

    int m_pingCounter = 0;
};
