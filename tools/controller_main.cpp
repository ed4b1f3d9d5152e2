// vek_controller: starts a driver, fills its settings from a description file, sends commands and prints
// what the driver writes into its output buffer.
//
//   vek_controller DESCRIPTION [--commands LIST] [--replay CAPTURE [--stream CHUNK] [--rate N|recorded]]
//                  [--watch SECONDS] [--record CAPTURE [--force]] -- DRIVER [ARGUMENTS...]
//
// After the commands, once the driver holds its port, it sends the datagrams of the capture to that port
// on loopback, N a second (default 20) or as they arrived when they were recorded, and prints a table row of
// the decoded observations and a line for each output block the update changed; then the same for the watch
// time (default 0) as a live sensor's data come; then it sends EXIT, prints the counts the driver leaves and
// ends with an exit code that says whether the run decoded anything.
#include "core/system/StandardOptions.h"
#include "core/text/TextFields.h"
#include "database/lists/SysDef.h"
#include "driverfw/capture/CaptureWriter.h"
#include "ipc/IpcBufferClient.h"
#include "platform/net/UdpSocket.h"
#include "tools/controller/BlockLines.h"
#include "tools/controller/CaptureFile.h"
#include "tools/controller/Controller.h"
#include "tools/controller/DriverCountsLines.h"
#include "tools/controller/LiveCounts.h"
#include "tools/controller/ObservationTable.h"
#include "tools/controller/SilenceWatch.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace
{
// How long a command may wait for the driver's answer; a driver starting on a loaded machine can take
// several seconds to answer its first command.
constexpr DWORD kAcknowledgeMs = 30000;

// The controller's exit codes of its own: the driver's exit code is told in words, so that a script reads a
// refused command line of the controller apart from one of the driver.
constexpr int kFailed = 1;
constexpr int kRefused = 2;
constexpr int kNothingDecoded = 3;

constexpr const char* kUsage =
    "Usage: vek_controller DESCRIPTION [OPTION...] -- DRIVER [ARGUMENTS...]\n"
    "Runs a driver by hand as the acquisition program would: starts DRIVER with ARGUMENTS\n"
    "(vek_sensor_driver KEYWORD ...), fills its settings from the DESCRIPTION file (\"key value\" lines:\n"
    "output, system.id, system.name, system.port, system.address with system.source_filter 1 (the one\n"
    "sender accepted; every sender without it), system.group GROUP [INTERFACE] (a multicast group to join,\n"
    "on the interface of that local address), system.update_interval, system.latency,\n"
    "observation ID TYPE [TAG1 [TAG2]]; vek_replay --describe writes one), sends the commands and prints\n"
    "whether each is acknowledged. Then it sends EXIT, prints the driver's own counts (datagrams, messages\n"
    "decoded, refusals by cause, values held back) and, when nothing was decoded, why, and waits for the\n"
    "driver. SIGINT, SIGTERM, SIGHUP (a closed terminal) and a closed output pipe send EXIT to the driver\n"
    "and end the controller after it.\n"
    "\n"
    "Options:\n"
    "  --commands LIST   the commands to send, default INIT,SETTINGS: names with or without CMD_, or "
    "numbers\n"
    "  --replay CAPTURE  sends the datagrams of CAPTURE (each a 32-bit little-endian byte count and its\n"
    "                    bytes) to the driver's port (system.port) on loopback once the driver has bound it\n"
    "                    (a port another program holds ends the run with nothing sent), and prints at each\n"
    "                    update a table row of the decoded observations and a line for each output block it\n"
    "                    changed; a capture cut inside a datagram is replayed up to the cut, which is named\n"
    "  --stream CHUNK    with --replay: CAPTURE is a raw byte stream, sent in datagrams of CHUNK bytes\n"
    "  --rate N          with --replay: N datagrams a second (default 20, at most 1000); recorded: as the\n"
    "                    datagrams of a capture that holds their arrival times came\n"
    "  --watch SECONDS   prints the same rows and lines for SECONDS as a sensor's data come; when none\n"
    "                    came for a while, whether nothing came or how many datagrams came and why none\n"
    "                    was decoded; as they happen, the datagrams the system dropped and a sender the\n"
    "                    source filter refuses\n"
    "  --record CAPTURE  with --watch or --replay: the driver writes every datagram it takes into\n"
    "                    CAPTURE as vek_record does\n"
    "  --force           with --record: replaces an existing CAPTURE, which is refused without it\n"
    "  -h, --help        prints this help and ends\n"
    "  --version         prints the version and ends\n"
    "\n"
    "Exit status:\n"
    "  0      the driver ended by EXIT with 0, every command acknowledged\n"
    "  1      a command not acknowledged, a driver that failed, ended early or cannot be started, an output\n"
    "         buffer name already in use, a capture cut, or a --record CAPTURE that exists, cannot be\n"
    "         written or stopped being written (a full disk: the datagrams before are kept)\n"
    "  2      a bad command line, description or capture\n"
    "  3      --replay or --watch and nothing decoded\n"
    "  128+N  the controller was ended by signal N\n"
    "\n"
    "Examples:\n"
    "  $ vek_replay --describe GSOF gsof_vessel.cap > gsof.txt\n"
    "  $ vek_controller gsof.txt --replay gsof_vessel.cap -- vek_sensor_driver GSOF\n";

volatile std::sig_atomic_t g_stop = 0;

void OnStopSignal(int signal)
{
    g_stop = signal;
}

// A refused command line: the reason and where the usage is; gives the exit code.
int Usage(const std::string& why)
{
    Vek::cli::RefuseCommandLine("vek_controller", why);
    return kRefused;
}

// A driver that ended before it was told to: how it ended, and the controller's failure.
int DriverEnded(Vek::tools::Controller& controller)
{
    const std::string how = controller.how_ended();
    int exit_code = 1;
    controller.wait_exit(0, exit_code);
    std::fprintf(stderr, "vek_controller: the driver ended on its own with %s\n", how.c_str());
    return kFailed;
}

// The ids of the description's headings, the observations of type 11 "Bearing (True)".
std::set<int32_t> HeadingIds(const Vek::tools::SettingsDescription& description)
{
    std::set<int32_t> ids;
    for (const Vek::tools::ObservationDescription& observation : description.observations)
        if (observation.type == 11)
            ids.insert(observation.id);
    return ids;
}

// The loopback address a replay is sent from, and the only sender the driver takes during it: a live
// sensor still sending into the port would otherwise mix into the replay unseen. The driver's counts name
// how many datagrams its source filter refused.
constexpr const char* kReplaySource = "127.86.69.75";

// How long the driver may still take over the last datagram of a replay before its count is closed.
constexpr DWORD kLastUpdateMs = 500;

// The rows of a replay or a watch and what they show in all.
class ReplayRows
{
public:
    explicit ReplayRows(const Vek::tools::SettingsDescription& description)
        : m_headingIds(HeadingIds(description)), m_blocks(m_headingIds, description.observations)
    {
        std::printf("%s", Vek::tools::ObservationTableHeader().c_str());
    }

    // Prints the row of the output buffer as the driver's update left it.
    void Print(Vek::tools::Controller& controller) { Print(controller.read_output()); }

    // The driver signals the host for positions, USBL fixes and some navigation values only: a block of
    // another kind that changed is printed when the datagram's time is up.
    // True when it printed.
    bool PrintIfChanged(Vek::tools::Controller& controller)
    {
        const std::vector<Vek::tools::OutputBlock>& blocks = controller.read_output();
        if (!m_blocks.Moved(blocks))
            return false;
        Print(blocks);
        return true;
    }

private:
    void Print(const std::vector<Vek::tools::OutputBlock>& blocks)
    {
        ++m_updates;
        const SYSTEMTIME receiver = Vek::tools::ReceiverTime(blocks);
        if (receiver.wYear != 0 && std::memcmp(&receiver, &m_lastReceiverTime, sizeof receiver) != 0)
            ++m_receiverTimes;
        m_lastReceiverTime = receiver;
        // A row of blanks (an update of pings or ensembles alone) tells nothing its block lines do not.
        const std::string row = Vek::tools::ObservationTableRow(blocks, m_headingIds);
        std::printf("%s%s", row.find_first_not_of(" \n") == std::string::npos ? "" : row.c_str(),
                    m_blocks.Changed(blocks).c_str());
    }

public:
    // What the controller sees. A datagram without an update may be a page of a longer report, one held
    // back or one refused, which only the driver's own counts at its end tell apart.
    void PrintSummary(size_t sent) const
    {
        std::printf("replayed %zu datagrams: %d updates of the output buffer, %d with a new receiver time\n",
                    sent, m_updates, m_receiverTimes);
    }

private:
    std::set<int32_t> m_headingIds;
    Vek::tools::BlockLines m_blocks;
    int m_updates = 0;
    int m_receiverTimes = 0;
    SYSTEMTIME m_lastReceiverTime{};
};

// The pause after each datagram of a replay: rate a second, or, with arrivals, the gaps between the
// recorded arrivals (none after the last; a clock set back while recording gives none either).
std::vector<std::chrono::steady_clock::duration> Gaps(size_t count, double rate,
                                                      const std::vector<int64_t>& arrivals)
{
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / rate));
    if (arrivals.empty())
        return std::vector<std::chrono::steady_clock::duration>(count, period);
    std::vector<std::chrono::steady_clock::duration> gaps(count);
    for (size_t i = 0; i + 1 < count; ++i)
        gaps[i] = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::nanoseconds(std::max<int64_t>(arrivals[i + 1] - arrivals[i], 0)));
    return gaps;
}

// Sends each datagram to the driver's port after the gap before it, and prints a row of what the driver
// decoded at each update in between and after the last. False when the driver ended or a stop signal came.
bool Replay(Vek::tools::Controller& controller, Vek::Net::UdpSocket& sender,
            const std::vector<Vek::tools::Datagram>& datagrams, int port,
            const std::vector<std::chrono::steady_clock::duration>& gaps, ReplayRows& rows)
{
    // Each time is reckoned from the start, so that a datagram sent late does not delay the rest.
    auto due = std::chrono::steady_clock::now();
    for (size_t i = 0; i < datagrams.size(); ++i)
    {
        const Vek::tools::Datagram& datagram = datagrams[i];
        sender.send_to(datagram.data(), static_cast<uint32_t>(datagram.size()), "127.0.0.1",
                       static_cast<uint16_t>(port));
        due += gaps[i];
        for (auto now = std::chrono::steady_clock::now(); now < due; now = std::chrono::steady_clock::now())
        {
            if (g_stop || !controller.driver_running())
                return false;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count();
            if (controller.wait_for_update(static_cast<DWORD>(std::max<long long>(left, 1))))
                rows.Print(controller);
        }
        rows.PrintIfChanged(controller);
    }
    while (controller.wait_for_update(kLastUpdateMs))
    {
        if (g_stop || !controller.driver_running())
            return false;
        rows.Print(controller);
    }
    rows.PrintIfChanged(controller);
    rows.PrintSummary(datagrams.size());
    return true;
}

// What the driver was sent, for the closing lines of its counts: the chunk a byte stream was cut into
// (0 for a capture of datagrams), and whether data was expected, so that none is explained.
struct Expected
{
    uint32_t stream_chunk = 0;
    bool data = false;
    // Whether the description has an observation line: without one the driver fills nothing, whatever came.
    bool observations = true;
    // The capture the driver records into; empty for none.
    std::string record;
};

// Sends EXIT, prints the driver's counts and waits for the driver: 0 when it ended with 0 and decoded
// what was expected of it, kNothingDecoded when it decoded nothing, kFailed when it failed or had to be
// killed.
int EndDriver(Vek::tools::Controller& controller, const Expected& expected = {})
{
    const bool exit_acknowledged = controller.send(CMD_EXIT, kAcknowledgeMs);
    std::printf("CMD_EXIT %s\n", exit_acknowledged ? "acknowledged" : "not acknowledged");
    // Counts written before EXIT tell only whether the port was bound.
    auto counts = controller.driver_counts();
    if (counts && !counts->atExit)
        counts.reset();
    if (counts)
        std::printf("%s", Vek::tools::DriverCountsLines(*counts, expected.stream_chunk,
                                                        expected.data && expected.observations)
                              .c_str());
    if (counts && expected.data && !expected.observations && Vek::tools::NothingDecoded(*counts))
        std::printf("nothing was decoded: the description has no observation line, so the driver fills "
                    "nothing; a polled sensor's lines carry its poll addresses (vek_replay --describe "
                    "--observation TYPE:TAG %s writes them)\n",
                    counts->keyword.c_str());
    // A recording that stopped lost what came after: the run failed whatever was decoded.
    const std::string stopped =
        counts && !expected.record.empty() ? Vek::tools::RecordingStoppedLine(*counts, expected.record) : "";
    std::printf("%s", stopped.c_str());
    if (!exit_acknowledged && !controller.driver_running())
        return DriverEnded(controller);
    std::fflush(stdout);
    int exit_code = 1;
    if (!controller.wait_exit(kAcknowledgeMs, exit_code))
    {
        controller.channel().Terminate();
        controller.wait_exit(INFINITE, exit_code);
        std::fprintf(stderr, "vek_controller: the driver did not end and was killed\n");
        return kFailed;
    }
    std::printf("driver exit code %d\n", exit_code);
    if (exit_code != 0 || !stopped.empty())
        return kFailed;
    return expected.data && counts && Vek::tools::NothingDecoded(*counts) ? kNothingDecoded : 0;
}

// Whether the driver holds its UDP port, known once it has tried to bind it: a replay sent to a port
// another program holds would feed that program (a live acquisition) the capture. False, with the
// reason, when it cannot bind it or did not try in the time; false alone when the driver ended or a stop
// signal came.
bool PortBound(Vek::tools::Controller& controller, int port, std::string& why)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAcknowledgeMs);
    while (!g_stop && controller.driver_running())
    {
        if (const auto counts = controller.driver_counts(); counts && !counts->atExit)
        {
            if (counts->bound)
                return true;
            why = "the driver cannot bind UDP port " + std::to_string(port) + " (" +
                  std::strerror(counts->bindError) + ")";
            // Only a port in use is another program's; the system's reason tells the rest.
            if (counts->bindError == EADDRINUSE)
                why += ": another program receives there";
            return false;
        }
        if (std::chrono::steady_clock::now() >= end)
        {
            why = "the driver did not bind UDP port " + std::to_string(port) + " within " +
                  std::to_string(kAcknowledgeMs / 1000) + " s: the commands need INIT or SETTINGS";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The controller after its stop signal: the driver told to end, the controller's code for the signal.
int Stopped(Vek::tools::Controller& controller)
{
    const int signal = g_stop;
    std::fprintf(stderr, "vek_controller: signal %d: ending the driver\n", signal);
    if (controller.driver_running())
        EndDriver(controller);
    return 128 + signal;
}

// The counts the driver leaves while it runs; none before it left any.
std::optional<Vek::driverfw::DriverCounts> LiveDriverCounts(Vek::tools::Controller& controller)
{
    auto counts = controller.driver_counts();
    if (counts && counts->atExit)
        counts.reset();
    return counts;
}

// The description's system.address as its dotted text.
std::string AddressText(const Vek::tools::SettingsDescription& description)
{
    return std::to_string(description.address[0]) + "." + std::to_string(description.address[1]) + "." +
           std::to_string(description.address[2]) + "." + std::to_string(description.address[3]);
}

// A description with no key at all: an empty file, or one of comments only.
bool HoldsNothing(const Vek::tools::SettingsDescription& description)
{
    return description.output_name.empty() && description.system_id == 0 && description.system_name.empty() &&
           description.port == 0 && description.observations.empty();
}

// A raw byte stream as the datagrams of chunk bytes it is sent in; false with the reason when it cannot be
// read or is empty.
bool ReadStream(const std::string& path, uint32_t chunk, std::vector<Vek::tools::Datagram>& datagrams,
                std::string& why)
{
    std::vector<uint8_t> bytes;
    if (const int error = Vek::tools::ReadInputBytes(path, bytes); error != 0)
    {
        why = Vek::cli::SystemReason(path, error);
        return false;
    }
    if (bytes.empty())
    {
        why = path + " is empty";
        return false;
    }
    for (size_t at = 0; at < bytes.size(); at += chunk)
        datagrams.emplace_back(bytes.begin() + static_cast<ptrdiff_t>(at),
                               bytes.begin() +
                                   static_cast<ptrdiff_t>(std::min<size_t>(at + chunk, bytes.size())));
    return true;
}

int Run(int argc, char** argv)
{
    using namespace Vek::tools;
    std::string description_path;
    std::string commands = "INIT,SETTINGS";
    double watch = 0.0;
    std::string replay_path;
    double rate = 20.0;
    bool recorded_rate = false;
    double chunk = 0.0;
    std::string record_path;
    bool force = false;
    std::vector<std::string> driver;
    for (int i = 1; i < argc; ++i)
    {
        const std::string word = argv[i];
        if (word == "--")
        {
            driver.assign(argv + i + 1, argv + argc);
            break;
        }
        if (word == "--commands" && i + 1 < argc)
            commands = argv[++i];
        else if (word == "--replay" && i + 1 < argc)
            replay_path = argv[++i];
        else if (word == "--record" && i + 1 < argc)
        {
            record_path = argv[++i];
            if (record_path.empty())
                return Usage("--record needs a CAPTURE, not an empty name");
        }
        else if (word == "--force")
            force = true;
        else if (word == "--rate" && i + 1 < argc && std::string_view(argv[i + 1]) == "recorded")
        {
            recorded_rate = true;
            ++i;
        }
        else if ((word == "--rate" || word == "--watch" || word == "--stream") && i + 1 < argc)
        {
            const std::string text = argv[++i];
            double& value = word == "--rate" ? rate : word == "--watch" ? watch : chunk;
            if (!Vek::cli::ParseNumber(text, value))
                return Usage(word + " needs a number, not \"" + text + "\"");
            // A watch of no time would end at once with nothing watched.
            if (word == "--watch" && !(value > 0.0))
                return Usage("--watch needs a number above 0, not \"" + text + "\"");
        }
        else if (description_path.empty() && !word.starts_with("-"))
            description_path = word;
        else
            return Usage((word.starts_with("-") ? "unknown option " : "unexpected argument ") + word);
    }
    if (description_path.empty() || driver.empty())
        return Usage("a DESCRIPTION and, after --, a DRIVER are needed");
    if (!(rate > 0.0 && rate <= 1000.0))
        return Usage("--rate lies above 0 and at most 1000, or is recorded");
    if (recorded_rate && (replay_path.empty() || chunk != 0.0))
        return Usage("--rate recorded needs a --replay of a capture, which a raw --stream is not");
    if (force && record_path.empty())
        return Usage("--force needs a --record");
    // Without a time to receive in, the driver is told to end as soon as it is set up: nothing is recorded.
    if (!record_path.empty() && watch == 0.0 && replay_path.empty())
        return Usage("--record needs a --watch SECONDS or a --replay to record during");
    if (chunk != 0.0 && (replay_path.empty() || chunk != static_cast<int>(chunk) || chunk < 1 ||
                         chunk > Vek::tools::kMaxDatagramSize))
        return Usage("--stream needs a --replay and a CHUNK of 1 to " +
                     std::to_string(Vek::tools::kMaxDatagramSize) + " bytes");

    SettingsDescription description;
    try
    {
        description = ReadSettingsDescription(description_path);
    }
    catch (const DescriptionError& error)
    {
        // A bad line is named with its file; a file that cannot be read names itself.
        const std::string why = error.what();
        std::fprintf(stderr, "vek_controller: %s%s\n",
                     why.starts_with(description_path) ? "" : (description_path + ": ").c_str(), why.c_str());
        return kRefused;
    }
    if (HoldsNothing(description))
    {
        std::fprintf(stderr, "vek_controller: %s holds no settings: no output, system or observation line\n",
                     description_path.c_str());
        return kRefused;
    }
    std::vector<Datagram> datagrams;
    // Where a capture ended by a full disk or a kill is cut, which is replayed up to it; empty for a whole
    // one.
    std::string cut;
    std::vector<int64_t> arrivals;
    if (!replay_path.empty())
    {
        std::string why;
        if (!(chunk != 0.0 ? ReadStream(replay_path, static_cast<uint32_t>(chunk), datagrams, why)
                           : ReadCaptureUpToCut(replay_path, datagrams, cut, why, &arrivals)))
        {
            std::fprintf(stderr, "vek_controller: %s\n", why.c_str());
            return kRefused;
        }
        if (recorded_rate && arrivals.empty())
        {
            std::fprintf(
                stderr,
                "vek_controller: --rate recorded: %s holds no arrival times (an older capture): give "
                "--rate N\n",
                replay_path.c_str());
            return kRefused;
        }
        if (!recorded_rate)
            arrivals.clear();
        if (description.port <= 0)
        {
            std::fprintf(stderr, "vek_controller: a replay needs system.port in the description\n");
            return kRefused;
        }
    }
    Vek::Net::UdpSocket sender;
    if (!replay_path.empty())
    {
        if (!sender.open() || !sender.bind(0, kReplaySource))
        {
            std::fprintf(stderr, "vek_controller: cannot send from %s on loopback: %s\n", kReplaySource,
                         std::strerror(sender.error()));
            return kFailed;
        }
        ::inet_pton(AF_INET, kReplaySource, description.address);
        description.source_filter = true;
    }
    if (!record_path.empty())
    {
        // The driver runs in this folder too, but a name that holds wherever it looks is plainer in its log.
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(record_path, error);
        if (!error)
            record_path = absolute.string();
        if (record_path.size() >= sizeof(sSysDef::text2))
            return Usage("--record: the driver takes a CAPTURE path of at most " +
                         std::to_string(sizeof(sSysDef::text2) - 1) + " characters");
        // Refused here as vek_record refuses it, before the driver starts; the probe leaves no file.
        Vek::driverfw::CaptureWriter probe;
        const bool folder = std::filesystem::is_directory(record_path, error);
        if (folder || !probe.open(record_path, force))
        {
            const int why = folder ? EISDIR : probe.error();
            std::fprintf(stderr, "vek_controller: %s\n",
                         why == EEXIST
                             ? (record_path + " exists: give --force to replace it, or another name").c_str()
                             : Vek::cli::SystemReason(record_path, why).c_str());
            return kFailed;
        }
        description.capture = record_path;
    }
    // Two drivers writing one buffer would overwrite each other's observations.
    if (!description.output_name.empty() && IsIpcBufferAvailable(description.output_name.c_str()))
    {
        std::fprintf(stderr, "vek_controller: the output buffer %s is in use by another driver\n",
                     description.output_name.c_str());
        return kFailed;
    }
    Controller controller(driver.front(), {driver.begin() + 1, driver.end()}, 1);
    if (!controller.started())
    {
        std::fprintf(stderr, "vek_controller: cannot start %s%s%s\n", driver.front().c_str(),
                     controller.start_error() != 0 ? ": " : "",
                     controller.start_error() != 0 ? std::strerror(controller.start_error()) : "");
        // A bare name is looked up in PATH, which a build folder is not on.
        if (driver.front().find('/') == std::string::npos)
            std::fprintf(stderr,
                         "vek_controller: a DRIVER without a '/' is looked up in PATH: give its path "
                         "(e.g. build/release/driver/%s) or add its folder to PATH\n",
                         driver.front().c_str());
        return kFailed;
    }
    controller.write_settings(description);
    bool all_acknowledged = true;
    std::vector<std::string> names = SplitString(commands, ',');
    // A comma at the end of the list names no further command.
    if (!names.empty() && names.back().empty())
        names.pop_back();
    for (const std::string& name : names)
    {
        if (g_stop)
            return Stopped(controller);
        int code = 0;
        if (!ParseCommand(name, code))
        {
            std::fprintf(stderr, "vek_controller: unknown command %s\n", name.c_str());
            all_acknowledged = false;
            continue;
        }
        const bool acknowledged = controller.send(code, kAcknowledgeMs);
        std::printf("%s %s\n", CChildProcess::GetCommandName(code).GetString(),
                    acknowledged ? "acknowledged" : "not acknowledged");
        if (!acknowledged && !controller.driver_running())
            return DriverEnded(controller);
        all_acknowledged = all_acknowledged && acknowledged;
    }
    const Expected expected{static_cast<uint32_t>(chunk), !replay_path.empty() || watch > 0.0,
                            !description.observations.empty(), description.capture};
    if (!replay_path.empty())
    {
        std::string why;
        if (!PortBound(controller, description.port, why))
        {
            if (g_stop)
                return Stopped(controller);
            if (!controller.driver_running())
                return DriverEnded(controller);
            std::fprintf(stderr, "vek_controller: sent nothing: %s\n", why.c_str());
            const int exit_code = EndDriver(controller, expected);
            return exit_code == kFailed ? kFailed : kNothingDecoded;
        }
    }
    std::optional<ReplayRows> rows;
    if (expected.data)
        rows.emplace(description);
    if (!replay_path.empty() && !Replay(controller, sender, datagrams, description.port,
                                        Gaps(datagrams.size(), rate, arrivals), *rows))
        return g_stop ? Stopped(controller) : DriverEnded(controller);
    if (!cut.empty())
        std::fprintf(stderr, "vek_controller: %s\n", cut.c_str());
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::duration<double>(watch);
    const std::string address = AddressText(description);
    SilenceWatch silence(SilenceWatch::ThresholdSeconds(description.update_interval), start,
                         LiveDriverCounts(controller), address);
    LiveCounts live(address);
    for (auto now = start; now < end; now = std::chrono::steady_clock::now())
    {
        if (g_stop)
            return Stopped(controller);
        if (!controller.driver_running())
            return DriverEnded(controller);
        // Blocks of a kind the driver does not signal (pings, ensembles, raw data) are looked at between.
        bool data = controller.wait_for_update(100);
        if (data)
            rows->Print(controller);
        else
            data = rows->PrintIfChanged(controller);
        const std::optional<Vek::driverfw::DriverCounts> counts = LiveDriverCounts(controller);
        now = std::chrono::steady_clock::now();
        if (counts)
            std::printf("%s", live.Note(*counts, now).c_str());
        std::printf("%s", silence.Note(data, now, counts).c_str());
    }
    if (watch > 0.0)
        std::printf("watched %.1f s: %s", watch, silence.Closing(std::chrono::steady_clock::now()).c_str());
    std::printf("%s", DescribeOutput(controller.read_output()).c_str());
    const int exit_code = EndDriver(controller, expected);
    if (exit_code != kFailed && !all_acknowledged)
    {
        std::fprintf(stderr, "vek_controller: a command was not acknowledged\n");
        return kFailed;
    }
    // A capture cut short was not replayed whole.
    return exit_code == 0 && !cut.empty() ? kFailed : exit_code;
}
} // namespace

int main(int argc, char** argv)
{
    if (Vek::cli::AnswersStandardOptions(argc, argv, "vek_controller", kUsage))
        return 0;
    // The controller converts no coordinates and installs none of the geodesy's services, so the linker
    // leaves that stack out of a program started with every driver.
    // Each line reaches a pipe as it is printed, not when the controller ends.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    struct sigaction action
    {
    };
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    // A closed terminal ends the run as SIGTERM does: killed outright, the controller would leave its
    // named objects behind.
    ::sigaction(SIGHUP, &action, nullptr);
    // A reader that closed the pipe of its output ends the run like a signal: the driver is told to end and
    // takes its named objects with it.
    ::sigaction(SIGPIPE, &action, nullptr);
    // Named objects the controller cannot use (another user's, a damaged buffer) end it with the reason.
    try
    {
        return Run(argc, argv);
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "vek_controller: %s\n", error.what());
        return kFailed;
    }
}
