// Decoder of the 84-byte binary message of F180 inertial navigation systems: position, heading, roll,
// pitch and heave, with a rotating status channel and the delayed heave written to the heave log.
#pragma once

#include "core/time/VEKTime.h"
#include "driverfw/framing/CEndianReader.h"
#include "driverfw/framing/CPatternDecoder.h"
#include "driverfw/framing/StreamDecoding.h"
#include "driverfw/heave/CHeaveLogger.h"
#include "obs/slots/SlotReads.h"

#include <memory>
#include <span>

// One slot each: the heading (its standard deviation the navigation status), the geographic position
// and roll, pitch and heave (their standard deviation the attitude quality).
class CF180 : public CPatternDecoder,
              public Vek::obs::NavSlotReads<1>,
              public Vek::obs::PosSlotReads<1>,
              public Vek::obs::VruSlotReads<1>
{
public:
    static constexpr int kMessageLength = 84;
    static constexpr BYTE kSync = 0xE8;

    CF180(bool allowAllNavStatus, bool withHeaveLogger);

    // Its row of the driver's decoder table: the decoder made from the driver's settings, and its decode
    // step, one message into the sink.
    static std::unique_ptr<CBaseDecoder> Make(const Vek::framing::StreamDecoderSettings& settings);
    static bool Step(CBaseDecoder& decoder, const SYSTEMTIME& time,
                     const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink);

    void Reset() override;
    void Dump() override {}
    // Decodes the next message the buffer holds, in the form with the sync byte last or first, with
    // dataTime, and keeps the bytes after it; false when no message is accepted.
    bool Decode(SYSTEMTIME* dataTime, bool useMessageTime) override;
    bool Interrogate() override { return false; }
    int GetMaxMessageSize() override { return kMessageLength; }
    int GetBytesToRead() override { return kMessageLength; }

    // Checks and reads one message in the form with the sync byte last.
    bool DecodeFields(SYSTEMTIME* dataTime, std::span<const BYTE> message);
    static bool ValidateChecksum(std::span<const BYTE> message);
    void DecodeStatusChannel(BYTE channel, std::span<const BYTE, 8> data);
    static BYTE SumBytes(const BYTE* bytes, int count);

    // Only with a heave log: without one the decoder reads and writes no logger settings.
    std::unique_ptr<CHeaveLogger> m_pHeaveLogger;
    CEndianReader m_reader{0};
    bool m_bDelayedHeaveValid = false;
    int m_nNavStatus = 0;
    double m_dDelayedHeave = 0.0;
    double m_dSecondsOfMinute = 0.0;
    CVEKTime m_messageTime;
    double m_dHeaveDelay = 0.0;
    // Negative: UTC behind GPS. 0 until a status channel gave one close to the leap seconds.
    int m_nUtcGpsOffset = 0;
    // GPS - UTC, set by the driver from the header definitions.
    double m_dLeapSeconds = 18.0;
    bool m_bAllowAllNavStatus;

private:
    // Every slot updated, roll, pitch and heave present, or none.
    void SetValid(bool valid);
    void SetObservationTime(const CVEKTime& time);

    // Accepts one framed message: fields, time, heave log.
    bool DecodeMessage(SYSTEMTIME* dataTime, bool useMessageTime, std::span<const BYTE> message);
};
