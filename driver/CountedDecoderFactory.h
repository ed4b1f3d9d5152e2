// Builds the decoder of a packetized sensor type from its row of the decoder table.
#pragma once

#include "driver/DecoderTypes.h"
#include "driverfw/logging/ILogger.h"
#include "obs/interfaces/CountedDecoder.h"

#include <cstdint>
#include <memory>

namespace Vek::driver
{
// The class the factory builds for a packetized type, null for every other type.
const char* CountedDecoderClassName(int type);
// The options a decoder of that type is built with: for the two Seapath binary types a copy with
// "Format" set to the frame it reads, else the options as they are.
DecoderOptions CountedDecoderOptions(int type, const DecoderOptions& options);
} // namespace Vek::driver

// Empty for a type that is not packetized, and for a packetized type whose decoder this build does not
// hold (logged through the logger). The logger stays the caller's; decoderRecord is the driver's
// 3080-byte decoder record, which the decoder copies what it needs from.
std::unique_ptr<CountedDecoder> MakeCountedDecoder(int type, const Vek::driver::DecoderOptions& options,
                                                   Vek::Logging::ILogger* logger,
                                                   const uint8_t* decoderRecord);
// The same, owned by the caller through the returned pointer.
CountedDecoder* CreateCountedDecoder(int type, const Vek::driver::DecoderOptions& options,
                                     Vek::Logging::ILogger* logger, const uint8_t* decoderRecord);
