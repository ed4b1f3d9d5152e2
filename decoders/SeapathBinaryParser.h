// Framers of the fixed-length big-endian Seapath binary messages of formats 26 and 23, with raw access to
// the fields of the last message read; the owner applies the scale factors.
#pragma once

#include "driverfw/framing/ByteOrder.h"
#include "driverfw/framing/CCountedVarSizeDecoder.h"

#include <array>
#include <cstdint>
#include <span>

namespace Vek::Decode::Kongsberg
{
struct DelayedHeave
{
    bool valid = false;
    int32_t seconds = 0;
    uint16_t fraction = 0;
    int16_t heave = 0;
};

class SeapathBinaryParser : public CCountedVarSizeDecoder
{
public:
    static constexpr uint8_t kHeader1 = 0xAA;
    static constexpr int kLargestMessage = 52;
    // The checksum covers the bytes after the two sync bytes up to itself.
    static constexpr int kChecksumStart = 2;

    // Set: every hand-over is one whole message, read without framing.
    bool packetized = false;

    void Dump() override {}
    // The datagram time and the flag are not used. Framing: true once a whole message has been framed at
    // the start of the buffer. Packetized: true when the buffer holds a whole message; a shorter packet can
    // never complete, so it is dropped and false returned. The buffer is left to the owner to reset.
    bool Decode(SYSTEMTIME* dataTime, bool useMessageTime) override;
    bool Interrogate() override { return false; }
    // Of a packet: the bytes of a message cut short by a whole one that ends the packet, 0 for any other.
    size_t CutMessageLength() const;
    int GetMaxMessageSize() override { return m_size; }
    int GetBytesToRead() override { return CCountedVarSizeDecoder::GetBytesToRead(); }

    uint8_t GetHeader1() const { return kHeader1; }
    uint8_t GetHeader2() const { return m_header2; }
    int32_t GetTimeSeconds() const { return Fields().I32(2); }
    uint16_t GetTimeFraction() const { return Fields().U16(6); }
    int32_t GetLatitudeRaw() const { return Fields().I32(8); }
    int32_t GetLongitudeRaw() const { return Fields().I32(12); }
    int32_t GetHeightRaw() const { return Fields().I32(16); }
    // The 16-bit fields as they stand: the caller knows which are signed.
    uint16_t GetHeaveRaw() const { return Fields().U16(20); }
    uint16_t GetNorthVelocityRaw() const { return Fields().U16(22); }
    uint16_t GetEastVelocityRaw() const { return Fields().U16(24); }
    uint16_t GetDownVelocityRaw() const { return Fields().U16(26); }
    uint16_t GetRollRaw() const { return Fields().U16(28); }
    uint16_t GetPitchRaw() const { return Fields().U16(30); }
    uint16_t GetHeadingRaw() const { return Fields().U16(32); }
    uint16_t GetRollRateRaw() const { return Fields().U16(34); }
    uint16_t GetPitchRateRaw() const { return Fields().U16(36); }
    uint16_t GetYawRateRaw() const { return Fields().U16(38); }
    // Valid only in format 26.
    DelayedHeave GetDelayedHeave() const;
    uint16_t GetStatusWord() const { return Fields().U16(static_cast<size_t>(m_size) - 4); }
    // Read big-endian, though the CRC is sent low byte first.
    uint16_t GetChecksum() const { return Fields().U16(static_cast<size_t>(m_size) - 2); }
    int GetMessageSize() const { return m_size; }
    // Copies the message at the start of the buffer into the message copy; nothing while the buffer holds
    // less than a message.
    void ReadMessage();
    // Ends the message Decode found: it leaves the buffer, counted as refused for reason unless reason is
    // null, and the bytes behind it go as garbage, since the owner takes one message a packet.
    void EndMessage(uint64_t Vek::framing::RejectionCounts::*reason);
    // The message copy: the last message read, zeros before the first.
    std::span<const uint8_t> Message() const
    {
        return std::span(m_message).first(static_cast<size_t>(m_size));
    }

protected:
    SeapathBinaryParser(uint8_t header2, int size);

private:
    Vek::framing::FieldReader Fields() const { return Vek::framing::FieldReader(Message(), true); }

    uint8_t m_header2;
    int m_size;
    std::array<uint8_t, kLargestMessage> m_message{};
};

namespace SeapathBinary26
{
// 52 bytes behind 0xAA 0x53, with the delayed heave.
class Parser : public SeapathBinaryParser
{
public:
    static constexpr uint8_t kHeader2 = 0x53;
    static constexpr int kMessageSize = 52;
    Parser() : SeapathBinaryParser(kHeader2, kMessageSize) {}
};
} // namespace SeapathBinary26

namespace SeapathBinary23
{
// 44 bytes behind 0xAA 0x51.
class Parser : public SeapathBinaryParser
{
public:
    static constexpr uint8_t kHeader2 = 0x51;
    static constexpr int kMessageSize = 44;
    Parser() : SeapathBinaryParser(kHeader2, kMessageSize) {}
};
} // namespace SeapathBinary23
} // namespace Vek::Decode::Kongsberg
