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
    // "--log-level N": the log level of this run instead of the one in the settings store; -1 for none.
    int32_t LogLevel = -1;
    // std::string orders its keys byte-wise, so the empty key of "SS3D" is always the first entry.
    std::map<std::string, std::string> Options;
};

namespace Vek::driver
{
// Reads every argument after the program name; keywords match without regard to case, the last decoder
// keyword wins, "--log-level N" sets LogLevel, and any other word sets Value through atoi. Never rejects a
// command line: CommandLineError does.
sDrvOptions ParseCommandLine(int argc, const char* const* argv);

// Why the command line cannot start a driver, naming the word; empty when every word is a decodable
// keyword, a switch, a whole number or "--log-level" with a level from 0 to 4.
std::string CommandLineError(int argc, const char* const* argv);
} // namespace Vek::driver
