// vek_replay: feeds a recorded sensor capture to one decoder type the way the driver does and prints every
// value of every observation interface after each decode that reports new data.
#include "core/system/StandardOptions.h"
#include "driver/DecodableKeywords.h"
#include "driver/DriverMain.h"
#include "tools/controller/CaptureFile.h"
#include "tools/controller/DriverCountsLines.h"
#include "tools/replay/Capture.h"
#include "tools/replay/DecoderDescription.h"
#include "tools/replay/NmeaReplay.h"
#include "tools/replay/Replay.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace
{
// As the controller's code for a run that decoded nothing.
constexpr int kNothingDecoded = 3;

std::string Usage()
{
    return "Usage: vek_replay [OPTION...] KEYWORD CAPTURE\n"
           "  or:  vek_replay --describe [--stream CHUNK] [--observation TYPE:TAG]... KEYWORD [CAPTURE]\n"
           "Decodes a capture as the driver does, without a driver, and prints every value of every\n"
           "observation the decoder holds after each message, one line each. CAPTURE holds datagrams, each "
           "a\n"
           "32-bit little-endian byte count and its bytes ('-' reads it from standard input); a capture cut\n"
           "inside a datagram is replayed up to the cut, which is then named. A summary goes to standard\n"
           "error: datagrams, empty, dropped, messages, resets and, for a sensor whose stream is framed, "
           "what the\n"
           "framing refused (checksum failures, messages cut short, headers of a bad length, bytes of "
           "garbage,\n"
           "whole messages not read); then, one a line, what the decoder passed over or held back.\n"
           "KEYWORD, in any letter case, is one of the formats this build decodes, beside the sensors that\n"
           "send it:\n" +
           Vek::driver::DecodableKeywordList("    ") +
           "or NMEA: CAPTURE is an NMEA 0183 log, one sentence a line (a logger's time stamp before the '$'\n"
           "passed over), whose GGA, GLL, RMC, VTG, HDT, ZDA, GST, DPT and DBT sentences are printed with\n"
           "their values and counted with the others, named by address, and the checksum failures in the\n"
           "summary.\n"
           "\n"
           "Options:\n"
           "  --describe              prints a vek_controller description for the sensor instead: an\n"
           "                          observation line, with its tag and type, for every output slot the\n"
           "                          decoder fills (with a CAPTURE, of each kind it fills the slots it\n"
           "                          fills, named as its data name them)\n"
           "  --stream CHUNK          CAPTURE is a raw byte stream cut into datagrams of CHUNK bytes\n"
           "  --start UNIX_SECONDS    the receive time of the first datagram (default 0)\n"
           "  --interval MS           the receive time of each next datagram, MS later (default 100)\n"
           "                          (without either, a capture that holds the datagrams' arrival times\n"
           "                          gives them as the receive times)\n"
           "  --sensor-time           asks the decoder for the sensor's own time\n"
           "  --observation TYPE:TAG  gives the decoder an observation definition of the type with the tag\n"
           "                          text, in the order given (a polled sensor's addresses: 46:P1R2)\n"
           "  --updated-only          leaves out what a message did not update\n"
           "  --json                  one JSON object per line, with the units of the values that have one\n"
           "  -h, --help              prints this help and ends\n"
           "  --version               prints the version and ends\n"
           "\n"
           "Exit status:\n"
           "  0  replayed or described\n"
           "  1  an unknown keyword, or a capture that cannot be read or is cut\n"
           "  2  a bad command line\n"
           "  3  nothing was decoded, with the reason\n"
           "\n"
           "Examples:\n"
           "  $ vek_replay --updated-only GSOF gsof_vessel.cap\n"
           "  $ vek_replay --describe --stream 512 SPATIAL_ANPP spatial_log.anpp\n";
}

int UsageError(const std::string& why)
{
    return Vek::cli::RefuseCommandLine("vek_replay", why);
}

bool ParseNumber(std::string_view text, long long& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// The input's bytes; false, with the reason on standard error, when it cannot be read.
bool ReadOrSay(const std::string& path, std::vector<uint8_t>& bytes)
{
    const int error = Vek::tools::ReadInputBytes(path, bytes);
    if (error != 0)
        std::cerr << "vek_replay: " << Vek::cli::SystemReason(path == "-" ? "standard input" : path, error)
                  << '\n';
    return error == 0;
}

int ReplayNmeaLog(const std::string& path, const Vek::tools::PrintOptions& print)
{
    std::vector<uint8_t> bytes;
    if (!ReadOrSay(path, bytes))
        return 1;
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    const Vek::tools::NmeaSummary summary = Vek::tools::ReplayNmea(in, std::cout, print);
    std::cout.flush();
    std::cerr << "vek_replay: " << summary.sentences << " sentences, " << summary.decoded << " decoded, "
              << summary.other << " other, " << summary.checksumFailures << " checksum failures\n";
    if (summary.other > 0)
        std::cerr << "vek_replay: other: " << Vek::tools::OtherSentencesText(summary) << '\n';
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (Vek::cli::AnswersStandardOptions(argc, argv, "vek_replay", Usage))
        return 0;
    // The decoders replayed are the driver's: whatever geodesy they reach finds the services the driver's
    // process has.
    Vek::driver::InstallGeodesy();
    long long chunk = 0, start = 0, interval = 100;
    bool stream = false;
    // Receive times asked for: the arrivals a capture holds are then set aside.
    bool timesGiven = false;
    bool useSensorTime = false;
    bool describe = false;
    Vek::tools::PrintOptions print;
    std::vector<Vek::tools::ReplayObservation> observations;
    int k = 1;
    for (; k < argc && std::string_view(argv[k]).starts_with("--"); ++k)
    {
        const std::string_view option = argv[k];
        if (option == "--describe")
        {
            describe = true;
            continue;
        }
        if (option == "--sensor-time" || option == "--updated-only" || option == "--json")
        {
            useSensorTime = useSensorTime || option == "--sensor-time";
            print.updatedOnly = print.updatedOnly || option == "--updated-only";
            print.json = print.json || option == "--json";
            continue;
        }
        if (option == "--observation")
        {
            Vek::tools::ReplayObservation observation;
            if (++k >= argc || !Vek::tools::ParseReplayObservation(argv[k], observation))
                return UsageError("--observation needs TYPE:TAG");
            observations.push_back(observation);
            continue;
        }
        stream = stream || option == "--stream";
        long long* target = option == "--stream"     ? &chunk
                            : option == "--start"    ? &start
                            : option == "--interval" ? &interval
                                                     : nullptr;
        if (target == nullptr)
            return UsageError("unknown option " + std::string(option));
        if (++k >= argc || !ParseNumber(argv[k], *target))
            return UsageError(std::string(option) + " needs a whole number");
        timesGiven = timesGiven || target != &chunk;
    }
    if (describe ? argc - k != 1 && argc - k != 2 : argc - k != 2)
        return UsageError(describe ? "--describe needs a KEYWORD and at most a CAPTURE"
                                   : "a KEYWORD and a CAPTURE are needed");
    const std::string keyword = argv[k];
    const std::string path = argc - k == 2 ? argv[k + 1] : "";

    std::string upper = keyword;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper == "NMEA")
    {
        if (describe)
        {
            std::cerr << "vek_replay: NMEA is read by vek_replay alone; the driver has no keyword for it\n";
            return 1;
        }
        return ReplayNmeaLog(path, print);
    }
    std::string why = "not decoded by this build";
    std::unique_ptr<Vek::tools::ReplayDecoder> decoder;
    if (Vek::driver::FindDecodableKeyword(keyword, why))
        decoder = Vek::tools::MakeReplayDecoder(keyword, observations, !describe);
    if (!decoder)
    {
        std::cerr << "vek_replay: \"" << keyword << "\": " << why << "\nTry 'vek_replay --help'.\n";
        return 1;
    }
    const std::vector<std::string> refusedAtStart = decoder->Notes();
    std::vector<uint8_t> bytes;
    if (!path.empty() && !ReadOrSay(path, bytes))
        return 1;
    if (!path.empty() && bytes.empty())
    {
        std::cerr << "vek_replay: " << (path == "-" ? "standard input" : path)
                  << " is empty: a capture holds at least one datagram\n";
        return 1;
    }
    std::vector<Vek::tools::TimedDatagram> datagrams;
    size_t cut = bytes.size();
    if (stream)
    {
        std::istringstream in(std::string(bytes.begin(), bytes.end()));
        try
        {
            // A chunk size beyond an int is refused as one beyond a datagram.
            const int size = chunk > Vek::tools::kMaxDatagramSize ? 0 : static_cast<int>(chunk);
            datagrams = Vek::tools::ReadRawStream(in, size, start, static_cast<int>(interval));
        }
        catch (const Vek::tools::CaptureError& error)
        {
            return UsageError(error.what());
        }
    }
    else
    {
        std::vector<Vek::tools::Datagram> captured;
        std::vector<int64_t> arrivals;
        cut = Vek::tools::ParseCapture(bytes, captured, &arrivals);
        if (captured.empty() && cut != bytes.size())
        {
            std::cerr << "vek_replay: " << path << " is no capture: its first length field names no datagram "
                      << "within the file; a raw byte stream needs --stream CHUNK\n";
            return 1;
        }
        datagrams = arrivals.empty() || timesGiven
                        ? Vek::tools::TimeDatagrams(captured, start, static_cast<int>(interval))
                        : Vek::tools::TimeDatagramsAtArrivals(captured, arrivals);
    }
    if (describe)
    {
        // What the decoder refused of the observations before any datagram, said as the replay says it:
        // the description keeps what was asked, and the driver refuses it alike.
        for (const std::string& note : refusedAtStart)
            std::cerr << "vek_replay: " << note << '\n';
        std::cout << Vek::tools::DescriptionText(upper, *decoder,
                                                 Vek::tools::DecoderSlots(*decoder, datagrams), observations);
        return 0;
    }
    const Vek::tools::ReplaySummary summary =
        Vek::tools::Replay(std::cout, *decoder, datagrams, useSensorTime, print);
    std::cout.flush();
    std::cerr << "vek_replay: " << summary.datagrams << " datagrams, " << summary.empty << " empty, "
              << summary.dropped << " dropped, " << summary.messages << " messages, " << summary.resets
              << " resets";
    if (summary.rejections)
        std::cerr << ", " << Vek::framing::RejectionText(*summary.rejections);
    std::cerr << '\n';
    for (const std::string& note : summary.notes)
        std::cerr << "vek_replay: " << note << '\n';
    if (summary.heldBytes != 0)
        std::cerr << "vek_replay: the last " << summary.heldBytes
                  << " bytes are the start of a message that never came whole\n";
    if (cut != bytes.size())
    {
        std::cerr << "vek_replay: " << Vek::tools::CutCaptureText(path, cut, bytes.size()) << '\n';
        return 1;
    }
    if (summary.messages == 0)
    {
        std::cerr << "vek_replay: nothing was decoded: "
                  << (summary.datagrams == summary.empty
                          ? std::string("every datagram was empty")
                          : Vek::tools::WhyNothingFramed(upper, !summary.notes.empty(), summary.rejections,
                                                         "vek_replay"))
                  << '\n';
        return kNothingDecoded;
    }
    return 0;
}
