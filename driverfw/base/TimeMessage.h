// The decoder of a time message at the start of a datagram, which the driver base asks for by kind; the
// decoders' library provides the kinds and registers their factory at start.
#pragma once

#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <memory>

namespace Vek::driverfw
{
class ITimeMessageDecoder
{
public:
    virtual ~ITimeMessageDecoder() = default;
    // Decodes a time message at the start of data into time; with stripping on, moves the rest of the data
    // to its start and reduces size by the message's length. False when no message of the kind is there.
    virtual bool DecodeTimeTag(SYSTEMTIME* time, uint8_t* data, int* size) = 0;
};

// A decoder of the kind (1 to 6) with the strip flag and the UTC-to-GPS offset in seconds, or null.
using TimeMessageDecoderFactory = std::unique_ptr<ITimeMessageDecoder> (*)(int kind, int strip,
                                                                           double utcToGpsOffset);

// Returns the previous factory. Without a factory no time message decodes.
TimeMessageDecoderFactory SetTimeMessageDecoderFactory(TimeMessageDecoderFactory factory);
std::unique_ptr<ITimeMessageDecoder> MakeTimeMessageDecoder(int kind, int strip, double utcToGpsOffset);
} // namespace Vek::driverfw
