#include "driverfw/framing/StreamDecoding.h"

#include "driverfw/framing/CBaseDecoder.h"

namespace Vek::framing
{
bool DecodeNextMessage(CBaseDecoder& decoder, const SYSTEMTIME& time, const StreamDecodeOptions& options)
{
    // A message is timed by the datagram that held its first byte, not by the one that completed it, nor by
    // the one that held bytes passed over before it: the time given follows the front of the buffer.
    return decoder.Decode(decoder.m_buffer.FrontTime(time), options.useMessageTime);
}
} // namespace Vek::framing
