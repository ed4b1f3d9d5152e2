// Decoder of the MS1000 mechanical scanning sonar: each message is one step of the rotating head, a
// profile point or an image line, with the head's angle, heading and pan.
#pragma once

#include "driverfw/framing/CPatternDecoder.h"
#include "driverfw/framing/StreamDecoding.h"
#include "obs/interfaces/IMechanicalProfiler.h"
#include "obs/interfaces/ISssDecoder.h"
#include "obs/slots/SlotReads.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Vek::decoders::ms1000
{
inline constexpr size_t kFixedPart = 4204;
inline constexpr size_t kTrailerLength = 4;
// The length field counts the data and this much more; the whole message is 20 bytes longer than it.
inline constexpr uint32_t kLengthBeyondData = 4188;
inline constexpr uint32_t kLengthBeyondMessage = 20;
inline constexpr uint32_t kLengthLimit = 100000;
inline constexpr uint32_t kImageLine = 0;
inline constexpr uint32_t kProfile = 2;

// The size of the message whose start the bytes hold, data and trailer included; 0 while too few bytes
// are there to tell, -1 when they begin no message (no start pattern, a length of 100,000 or more, or one
// that disagrees with the data length).
int64_t MessageSize(std::span<const uint8_t> held);
} // namespace Vek::decoders::ms1000

class CMS1000Decoder : public CPatternDecoder,
                       public IMechanicalProfiler,
                       public ISssDecoder,
                       public Vek::obs::NavSlotReads<3>
{
public:
    CMS1000Decoder();

    // Its row of the driver's decoder table: the decoder made from the driver's settings, and its decode
    // step, one message into the sink.
    static std::unique_ptr<CBaseDecoder> Make(const Vek::framing::StreamDecoderSettings& settings);
    static bool Step(CBaseDecoder& decoder, const SYSTEMTIME& time,
                     const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink);

    void Reset() override;
    void Dump() override {}
    // Frames the messages of the buffer one by one and keeps the bytes after the one it stops at; true
    // when one was decoded. A message whose trailer differs from its length, or whose last byte begins the
    // next message's start, is passed over by its first byte, counted as cut; one whose word at 16 is 0
    // whole.
    bool Decode(SYSTEMTIME* dataTime, bool useMessageTime) override;
    bool Interrogate() override { return false; }
    int GetMaxMessageSize() override { return static_cast<int>(Vek::decoders::ms1000::kLengthLimit); }
    int GetBytesToRead() override;

    // 0 an image line, 2 a profile; 0 without a message.
    uint32_t GetMessageType() const;
    // The head id, which names the profiler, prefixes the navigation names and is the side-scan device
    // id of the line; 0 without a message.
    uint32_t GetHeadId() const;

    // IMechanicalProfiler: the head's one point.
    CString GetProfilerName() override;
    double GetProfilerSoundVelocity() override;
    bool UsesDatagramTime() override { return m_usesDatagramTime; }
    int GetProfilerPointCount() override { return m_message.empty() ? 0 : 1; }
    void GetProfilerPoint(int k, SYSTEMTIME& time, int32_t& direction, double& angle, double& range,
                          double& value, uint8_t& quality) override;

    // ISssDecoder: an image line into the line's first channel. False, changing nothing, for a profile,
    // a line without channels, or samples that the data does not hold or a channel cannot count.
    bool FillSidescanLine(sSssBlockHeader& header, C6041SideScanLine& line) override;

private:
    // The buffered message's fields; 0 without one.
    uint32_t U32(size_t offset) const;
    double F64(size_t offset) const;
    void TakeMessage(std::span<const uint8_t> message, bool useMessageTime);

    // The last decoded message, whose bytes are the decoder's state.
    std::vector<uint8_t> m_message;
    SYSTEMTIME m_messageTime{};
    // The datagram time of the message decoded, from the datagram that brought its start.
    SYSTEMTIME m_startTime{};
    bool m_usesDatagramTime = true;
};
