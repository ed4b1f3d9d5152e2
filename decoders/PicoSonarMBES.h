// Decoder of the ping datagrams of a PicoSonar multibeam echo sounder: one ping of equiangular beams with
// ranges in samples and 2-bit qualities per datagram, answered from its one multibeam slot, system "1".
#pragma once

#include "driverfw/framing/CPatternDecoder.h"
#include "driverfw/framing/StreamDecoding.h"
#include "obs/slots/MultibeamObsStore.h"

#include <cstdint>
#include <memory>

class CPicoMBESDecoder : public CPatternDecoder, public Vek::obs::MultibeamObsStore<1>
{
public:
    static constexpr uint32_t kMagic = 0x51C03BE5;
    static constexpr size_t kHeaderLength = 36;
    // A ping fills at most one datagram.
    static constexpr int kMaxPingSize = 0xFFFF;
    static constexpr int kSampleRate = 25000;

    CPicoMBESDecoder();

    // Its row of the driver's decoder table: the decoder made from the driver's settings, and its decode
    // step, the one ping of a datagram into the sink.
    static std::unique_ptr<CBaseDecoder> Make(const Vek::framing::StreamDecoderSettings& settings);
    static bool Step(CBaseDecoder& decoder, const SYSTEMTIME& time,
                     const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink);

    void Reset() override;
    void Dump() override {}
    // Decodes the ping of the datagram in the buffer, found by its magic; the buffer is emptied whether or
    // not it held a whole ping, so that a bad datagram never spoils the next.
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
    int m_pingCounter = 0;
};
