// The options record of the driver's command line: decoder type, switches, a number and decoder options.
#pragma once

#include <cstdint>
#include <map>
#include <string>

struct sDrvOptions
{
    int32_t Type = 0;
    bool UseTimeTag = false;
    bool IgnoreChecksum = false;
    bool Interrogate = false;
    bool GPSOnlyMsg = false;
    bool NoInterpolation = false;
    int32_t Value = 0;
    // std::string orders its keys byte-wise, so the empty key of "SS3D" is always the first entry.
    std::map<std::string, std::string> Options;
};

namespace Vek::driver
{
// Reads every argument after the program name; keywords match without regard to case, the last decoder
// keyword wins, and any other word sets Value through atoi. Never rejects a command line.
sDrvOptions ParseCommandLine(int argc, const char* const* argv);
} // namespace Vek::driver
