// vek_make_decoder_fixtures: writes the fixture folder of every decoder keyword that has a sample message,
// FOLDER/<KEYWORD>/ with the capture, the arguments it is replayed with and the replay's expected text.
//
//   vek_make_decoder_fixtures FOLDER
//
// A stream keyword's capture: its sample message alone, then with garbage before it and cut in two across
// datagrams, then twice in one datagram. A keyword whose decoder takes one message per datagram: the
// message, a datagram of garbage, the message cut short, the message again. The first datagram is
// received at the sample's receive time (whole seconds), each next one 100 ms later.
//
// A keyword whose decoder is made from observation definitions replays with them ("--observation").
//
// A keyword whose folder holds "recording.bin", the first bytes of a public recording of the format (its
// source named in "recording.txt" beside it), gets its capture from the recording instead, cut into
// datagrams of 1000 bytes.
#include "core/time/TimeConversions.h"
#include "core/time/VEKTime.h"
#include "decoders/tests/DecoderSamples.h"
#include "tools/controller/CaptureFile.h"
#include "tools/replay/Capture.h"
#include "tools/replay/Replay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace
{
using namespace Vek::decoders::test;

constexpr int kInterval = 100;
constexpr size_t kRecordingDatagram = 1000;
const Bytes kGarbage{0x00, 0x11, 'x', 0x7F, 0x13, 0x99, 'g', 0x01};

std::vector<Bytes> Datagrams(const DecoderSample& sample)
{
    const Bytes& m = sample.message;
    const auto half = static_cast<std::ptrdiff_t>(m.size() / 2);
    if (sample.perDatagram)
        return {m, kGarbage, Bytes(m.begin(), m.begin() + half), m};
    return {m, Join({kGarbage, Bytes(m.begin(), m.begin() + half)}), Bytes(m.begin() + half, m.end()),
            Join({m, m})};
}

std::vector<Bytes> RecordingDatagrams(const std::filesystem::path& recording)
{
    std::ifstream in(recording, std::ios::binary);
    const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<Bytes> datagrams;
    for (size_t at = 0; at < bytes.size(); at += kRecordingDatagram)
        datagrams.emplace_back(
            bytes.begin() + static_cast<std::ptrdiff_t>(at),
            bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), at + kRecordingDatagram)));
    return datagrams;
}

int64_t UnixSeconds(const SYSTEMTIME& time)
{
    const CVEKTime t(SystemTimeToMjdTime(time));
    return static_cast<int64_t>(std::floor((t.GetMjd() - VekTimeConstants::UnixEpochMjd) * 86400.0 + 1e-6));
}

bool WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: vek_make_decoder_fixtures FOLDER\n");
        return 2;
    }
    for (const DecoderSample& sample : DecoderSamples())
    {
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / sample.keyword;
        std::filesystem::create_directories(folder);
        const std::filesystem::path recording = folder / "recording.bin";
        const std::vector<Bytes> datagrams =
            std::filesystem::is_regular_file(recording) ? RecordingDatagrams(recording) : Datagrams(sample);
        const int64_t start = UnixSeconds(sample.received);
        std::vector<Vek::tools::ReplayObservation> observations;
        std::string observationArguments;
        for (const SampleObservation& observation : sample.observations)
        {
            observations.push_back({observation.type, observation.tag});
            observationArguments +=
                "--observation " + std::to_string(observation.type) + ":" + observation.tag + " ";
        }
        auto decoder = Vek::tools::MakeReplayDecoder(sample.keyword, observations);
        if (!decoder || !Vek::tools::WriteCapture((folder / "capture.cap").string(), datagrams))
        {
            std::fprintf(stderr, "%s: no decoder or no capture written\n", sample.keyword.c_str());
            return 1;
        }
        std::ostringstream replay;
        Vek::tools::Replay(replay, *decoder, Vek::tools::TimeDatagrams(datagrams, start, kInterval), false);
        const std::string arguments = "--start " + std::to_string(start) + " --interval " +
                                      std::to_string(kInterval) + " " + observationArguments +
                                      sample.keyword + "\n";
        if (!WriteText(folder / "replay.args", arguments) ||
            !WriteText(folder / "expected.txt", replay.str()))
        {
            std::fprintf(stderr, "%s: the fixture could not be written\n", sample.keyword.c_str());
            return 1;
        }
    }
    return 0;
}
