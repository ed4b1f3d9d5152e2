// vek_replay: feeds a recorded sensor capture to one decoder type the way the driver does and prints every
// value of every observation interface after each decode that reports new data.
#include "tools/controller/CaptureFile.h"
#include "tools/replay/Capture.h"
#include "tools/replay/Replay.h"

#include <charconv>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace
{
constexpr const char* kUsage =
    "usage: vek_replay [--stream CHUNK] [--start UNIX_SECONDS] [--interval MS] [--sensor-time]\n"
    "                  [--observation TYPE:TAG]... KEYWORD CAPTURE\n"
    "  CAPTURE holds datagrams, each a 32-bit little-endian byte count and its bytes; with --stream it is a\n"
    "  raw byte stream cut into datagrams of CHUNK bytes. The first datagram is received at --start (Unix\n"
    "  seconds, default 0) and each next one --interval milliseconds later (default 100). --sensor-time\n"
    "  asks the decoder for the sensor's own time. --observation gives the decoder an observation\n"
    "  definition of the type with the tag text (a polled sensor's addresses: 46:P1R2), in the order given.\n";

bool ParseNumber(std::string_view text, long long& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}
} // namespace

int main(int argc, char** argv)
{
    long long chunk = 0, start = 0, interval = 100;
    bool stream = false;
    bool useSensorTime = false;
    std::vector<Vek::tools::ReplayObservation> observations;
    int k = 1;
    for (; k < argc && std::string_view(argv[k]).starts_with("--"); ++k)
    {
        const std::string_view option = argv[k];
        if (option == "--sensor-time")
        {
            useSensorTime = true;
            continue;
        }
        if (option == "--observation")
        {
            Vek::tools::ReplayObservation observation;
            if (++k >= argc || !Vek::tools::ParseReplayObservation(argv[k], observation))
            {
                std::cerr << kUsage;
                return 2;
            }
            observations.push_back(observation);
            continue;
        }
        stream = stream || option == "--stream";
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

    std::unique_ptr<Vek::tools::ReplayDecoder> decoder = Vek::tools::MakeReplayDecoder(keyword, observations);
    if (!decoder)
    {
        std::cerr << "vek_replay: no decoder for \"" << keyword << "\" in this program\n";
        return 1;
    }
    std::vector<Vek::tools::TimedDatagram> datagrams;
    if (stream)
    {
        std::vector<uint8_t> bytes;
        if (!Vek::tools::ReadFileBytes(path, bytes))
        {
            std::cerr << "vek_replay: cannot read " << path << '\n';
            return 1;
        }
        std::istringstream in(std::string(bytes.begin(), bytes.end()));
        try
        {
            // A chunk size beyond an int is refused as one beyond a datagram.
            const int size = chunk > Vek::tools::kMaxDatagramSize ? 0 : static_cast<int>(chunk);
            datagrams = Vek::tools::ReadRawStream(in, size, start, static_cast<int>(interval));
        }
        catch (const Vek::tools::CaptureError& error)
        {
            std::cerr << "vek_replay: " << error.what() << '\n';
            return 2;
        }
    }
    else
    {
        std::vector<Vek::tools::Datagram> captured;
        if (!Vek::tools::ReadCapture(path, captured))
        {
            std::cerr << "vek_replay: cannot read the capture " << path << '\n';
            return 1;
        }
        datagrams = Vek::tools::TimeDatagrams(captured, start, static_cast<int>(interval));
    }
    Vek::tools::Replay(std::cout, *decoder, datagrams, useSensorTime);
    return 0;
}
