// A stream decoder whose messages start with a fixed pattern, with the step that discards the bytes
// before it.
#pragma once

#include "driverfw/framing/CBaseDecoder.h"

#include <cstdint>
#include <functional>
#include <span>

class CPatternDecoder : public CBaseDecoder
{
public:
    // The format's largest or fixed message length in bytes.
    virtual int GetMaxMessageSize() = 0;
    // The bytes the decoder wants next: the length of the driver's next receive.
    virtual int GetBytesToRead() = 0;

    void SetPattern(const unsigned char* bytes, int count);
    // True when the buffer now begins with the pattern (the bytes before it discarded). Otherwise false,
    // after discarding every byte that cannot begin the pattern: a pattern that has partly arrived at the
    // end survives, and garbage is never searched twice.
    bool SyncToPattern();

    CByteArray m_pattern;

protected:
    // What begins the buffer once it starts with the pattern: a whole message's size, 0 while the message
    // is still arriving, -1 when the bytes there begin no message, kCutShort when they begin one cut short
    // by the next (its start is passed over by one byte, counted as cut).
    using FrameAtFront = std::function<int64_t(std::span<const uint8_t> held)>;
    using MessageTest = std::function<bool(std::span<const uint8_t> message)>;
    static constexpr int64_t kCutShort = -2;

    // Frames the messages of a format whose header gives their size, one by one from the front, until one
    // is decoded; the bytes after it are kept. Bytes that begin no message are passed over one at a time.
    // A whole message whose checksum fails (tested only while m_bValidateChecksum is set) is logged under
    // decoderName and passed over by its first byte alone, since it may be one cut short with the next
    // one inside its announced size. A message that decode rejects is passed over, counted as not read.
    // Each message is at the front of the buffer while it is decoded.
    bool DecodeSizedMessages(const char* decoderName, const FrameAtFront& frame,
                             const MessageTest& checksumMatches, const MessageTest& decode);
};
