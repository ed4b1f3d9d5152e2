// vek_replay: feeds a recorded sensor capture to one decoder type the way the driver does and prints every
// value of every observation interface after each decode that reports new data.
#include "tools/replay/Capture.h"
#include "tools/replay/Replay.h"

#include <charconv>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

namespace
{
constexpr const char* kUsage =
    "usage: vek_replay [--stream CHUNK] [--start UNIX_SECONDS] [--interval MS] [--sensor-time] KEYWORD "
    "CAPTURE\n"
    "  CAPTURE is a datagram file (records of a 32-bit little-endian byte count, a 64-bit little-endian\n"
    "  receive time in microseconds since 1970-01-01 UTC and the bytes); with --stream it is a raw byte\n"
    "  stream cut into datagrams of CHUNK bytes, received from --start (default 0) every --interval\n"
    "  milliseconds (default 100). --sensor-time asks the decoder for the sensor's own time.\n";

bool ParseNumber(std::string_view text, long long& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}
} // namespace

int main(int argc, char** argv)
{
    long long chunk = 0, start = 0, interval = 100;
    bool useSensorTime = false;
    int k = 1;
    for (; k < argc && std::string_view(argv[k]).starts_with("--"); ++k)
    {
        const std::string_view option = argv[k];
        if (option == "--sensor-time")
        {
            useSensorTime = true;
            continue;
        }
        long long* target = option == "--stream"     ? &chunk
                            : option == "--start"    ? &start
                            : option == "--interval" ? &interval
                                                     : nullptr;
        if (target == nullptr || ++k >= argc || !ParseNumber(argv[k], *target))
        {
            std::cerr << kUsage;
            return 2;
        }
    }
    if (argc - k != 2)
    {
        std::cerr << kUsage;
        return 2;
    }
    const std::string keyword = argv[k];
    const std::string path = argv[k + 1];

    std::unique_ptr<Vek::tools::ReplayDecoder> decoder = Vek::tools::MakeReplayDecoder(keyword);
    if (!decoder)
    {
        std::cerr << "vek_replay: no decoder for \"" << keyword << "\" in this program\n";
        return 1;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        std::cerr << "vek_replay: cannot open " << path << '\n';
        return 1;
    }
    try
    {
        const std::vector<Vek::tools::Datagram> datagrams =
            chunk != 0
                ? Vek::tools::ReadRawStream(in, static_cast<int>(chunk), start, static_cast<int>(interval))
                : Vek::tools::ReadDatagramFile(in);
        Vek::tools::Replay(std::cout, *decoder, datagrams, useSensorTime);
    }
    catch (const Vek::tools::CaptureError& error)
    {
        std::cerr << "vek_replay: " << path << ": " << error.what() << '\n';
        return 1;
    }
    return 0;
}
