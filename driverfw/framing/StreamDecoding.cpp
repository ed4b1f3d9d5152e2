#include "driverfw/framing/StreamDecoding.h"

#include "driverfw/framing/CBaseDecoder.h"

namespace Vek::framing
{
bool DecodeNextMessage(CBaseDecoder& decoder, const SYSTEMTIME& time, const StreamDecodeOptions& options)
{
    // A message is timed by the datagram that held its first byte, not by the one that completed it. The
    // decoder may move the time it is given on to its message's own.
    SYSTEMTIME dataTime = decoder.FrontTime(&time);
    return decoder.Decode(&dataTime, options.useMessageTime);
}
} // namespace Vek::framing
