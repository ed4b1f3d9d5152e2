#include "driver/DrvOptions.h"

#include "driver/DecoderTypes.h"

#include <cctype>
#include <cstdlib>

namespace Vek::driver
{
sDrvOptions ParseCommandLine(int argc, const char* const* argv)
{
    sDrvOptions options;
    for (int i = 1; i < argc; ++i)
    {
        std::string word = argv[i] ? argv[i] : "";
        for (char& c : word)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (const int32_t type = DecoderTypeOfKeyword(word))
            options.Type = type;
        else if (word == "PPS")
            options.UseTimeTag = true;
        else if (word == "NOCS")
            options.IgnoreChecksum = true;
        else if (word == "ACTIVE")
            options.Interrogate = true;
        else if (word == "GPS_ONLY")
            options.GPSOnlyMsg = true;
        else if (word == "NO_INTERPOL")
            options.NoInterpolation = true;
        else if (word == "SS3D")
            options.Options[""] = word;
        else
            // atoi's reading; a number beyond 32 bits keeps its low bits instead of being undefined.
            options.Value = static_cast<int32_t>(std::strtoll(word.c_str(), nullptr, 10));
    }
    return options;
}
} // namespace Vek::driver
