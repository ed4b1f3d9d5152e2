// The keys the driver writes into the option map before it builds a packetized decoder.
#pragma once

#include "driver/CountedDecoderFactory.h"

#include <cstdint>
#include <string>

namespace Vek::driver
{
struct PacketizedOptionValues
{
    bool logTrueHeave = false;
    // Used only with logTrueHeave.
    std::string importFolder;
    std::string systemName;
    bool ignoreChecksum = false;
    // The registry's "Log level"; 3 asks the decoder for verbose logging.
    int32_t logLevel = 1;
};

// Overwrites the values of the keys it writes and leaves every other entry as it is, so that "Import
// folder" and "System name" keep their last values once the true-heave log is no longer wanted, and the
// command line's "SS3D" under the empty key stays the first entry.
void WritePacketizedOptions(DecoderOptions& options, const PacketizedOptionValues& values);
} // namespace Vek::driver
