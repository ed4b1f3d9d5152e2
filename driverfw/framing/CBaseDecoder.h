// The base of every stream decoder: the bytes received and not yet consumed, the message and checksum
// flags, and the time stamp of the data being decoded.
#pragma once

#include "driverfw/framing/DecoderBuffer.h"
#include "platform/mfc/CByteArray.h"
#include "platform/win32/WinTypes.h"

#include <span>

class CBaseDecoder
{
public:
    CBaseDecoder() = default;
    virtual ~CBaseDecoder() = default;
    CBaseDecoder(const CBaseDecoder&) = delete;
    CBaseDecoder& operator=(const CBaseDecoder&) = delete;

    // Clears the message flag and empties the buffer; the checksum flag and the data time stay.
    virtual void Reset();
    // Reset, keeping the bytes not yet consumed: they may be the start of a message still arriving. A
    // decoder that learned something of those bytes may keep that with them.
    virtual void ResetKeepingBytes();
    virtual void Dump() = 0;
    // Consumes buffered bytes; true when a message was decoded and its observations can be read. Driven by
    // the stream framing, *dataTime is when the first byte held arrived and follows the front as bytes
    // leave: a message reads it while it stands at the front of the buffer.
    virtual bool Decode(SYSTEMTIME* dataTime, bool useMessageTime) = 0;
    virtual bool Interrogate() = 0;

    // The new buffer size; a null pointer or a count of 0 or less appends nothing.
    int AppendData(const unsigned char* bytes, int count);
    // AppendData of the bytes of a datagram that arrived at time.
    int AppendData(const unsigned char* bytes, int count, const SYSTEMTIME& time);
    // When the datagram that held the first byte of the buffer arrived: the time of a message that starts
    // there. The time given, or a zero time, for bytes appended without their arrival.
    SYSTEMTIME FrontTime(const SYSTEMTIME* dataTime) const;
    // The start of the first (or with fromEnd the last) occurrence; -1 for none and for an empty sequence.
    int SearchBuffer(const CByteArray& sequence, bool fromEnd) const;
    // The start of the first occurrence, 0 for an empty sequence, -1 for none.
    int FindSyncPattern(const CByteArray& sequence) const;
    // False, with nothing removed, for a count below 0 or beyond the size.
    bool RemoveLeadingBytes(int count);
    // What the framing refused since the decoder was made, resets included.
    const Vek::framing::RejectionCounts& GetRejections() const { return m_buffer.Rejections(); }

    // True when the last decode step produced a complete, valid message.
    bool m_bMessageDecoded = false;
    // Checksums are tested only while this is set.
    bool m_bValidateChecksum = true;
    Vek::framing::DecoderBuffer m_buffer;
    SYSTEMTIME m_dataTime{};
};

namespace Vek::framing
{
inline std::span<const uint8_t> BytesOf(const CByteArray& bytes)
{
    return {bytes.GetData(), static_cast<size_t>(bytes.GetSize())};
}
} // namespace Vek::framing
