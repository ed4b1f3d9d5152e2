// vek_controller: starts a driver, fills its settings from a description file, sends commands and prints
// what the driver writes into its output buffer.
//
//   vek_controller DESCRIPTION [--commands LIST] [--replay CAPTURE [--stream CHUNK] [--rate N]]
//                  [--watch SECONDS] -- DRIVER [ARGUMENTS...]
//
// After the commands it sends the datagrams of the capture to the driver's port on loopback, N a second
// (default 20), and prints a table row of the decoded observations and a line for each output block the
// update changed; then it prints the
// output buffer at each update for the watch time (default 0), sends EXIT, prints the counts the driver
// leaves and ends with the driver's exit code.
#include "core/system/StandardOptions.h"
#include "core/text/TextFields.h"
#include "ipc/IpcBufferClient.h"
#include "platform/net/UdpSocket.h"
#include "tools/controller/BlockLines.h"
#include "tools/controller/CaptureFile.h"
#include "tools/controller/Controller.h"
#include "tools/controller/DriverCountsLines.h"
#include "tools/controller/ObservationTable.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
// How long a command may wait for the driver's answer; a driver starting on a loaded machine can take
// several seconds to answer its first command.
constexpr DWORD kAcknowledgeMs = 30000;

constexpr const char* kUsage =
    "usage: vek_controller DESCRIPTION [--commands LIST] [--replay CAPTURE [--stream CHUNK] [--rate N]]\n"
    "                      [--watch SECONDS] -- DRIVER [ARGUMENTS...]\n"
    "  Starts DRIVER with ARGUMENTS (vek_sensor_driver KEYWORD ...), fills its settings from the\n"
    "  DESCRIPTION file and sends the commands of LIST (default INIT,SETTINGS: names with or without\n"
    "  CMD_, or numbers), printing whether each is acknowledged. --replay sends the datagrams of the\n"
    "  CAPTURE file to the driver's port (system.port) on loopback, N a second (default 20, at most\n"
    "  1000), and prints at each update a table row of the decoded observations and a line for each\n"
    "  output block it changed. A CAPTURE holds datagrams, each a 32-bit little-endian byte count and\n"
    "  its bytes; with --stream it is a raw byte stream sent in datagrams of CHUNK bytes. --watch prints "
    "the\n"
    "  output buffer at each update for SECONDS. Then it sends EXIT, prints the driver's own counts\n"
    "  (datagrams, messages decoded, refusals by cause, values held back) and, when nothing was decoded,\n"
    "  why, and waits for the driver.\n"
    "  SIGINT, SIGTERM and a closed output pipe send EXIT to the driver and end the controller after it.\n"
    "  Exit codes: the driver's exit code; 1 a command not acknowledged, a driver that ended early or\n"
    "  cannot be started, or an output buffer name already in use; 2 a bad command line, description\n"
    "  or capture; 128+N the controller was ended by signal N.\n";

volatile std::sig_atomic_t g_stop = 0;

void OnStopSignal(int signal)
{
    g_stop = signal;
}

int Usage()
{
    std::fputs(kUsage, stderr);
    return 2;
}

// A driver that ended before it was told to: how it ended, and a failing exit code.
int DriverEnded(Vek::tools::Controller& controller)
{
    const std::string how = controller.how_ended();
    int exit_code = 1;
    controller.wait_exit(0, exit_code);
    std::fprintf(stderr, "vek_controller: the driver ended on its own with %s\n", how.c_str());
    return exit_code != 0 ? exit_code : 1;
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

// How long the driver may still take over the last datagram of a replay before its count is closed.
constexpr DWORD kLastUpdateMs = 500;

// The rows of a replay and what they show in all.
class ReplayRows
{
public:
    ReplayRows(const std::set<int32_t>& headingIds,
               const std::vector<Vek::tools::ObservationDescription>& observations)
        : m_headingIds(headingIds), m_blocks(headingIds, observations)
    {
    }

    // Prints the row of the output buffer as the driver's update left it.
    void Print(Vek::tools::Controller& controller) { Print(controller.read_output()); }

    // The driver signals the host for positions, USBL fixes and some navigation values only: a block of
    // another kind that changed is printed when the datagram's time is up.
    void PrintIfChanged(Vek::tools::Controller& controller)
    {
        const std::vector<Vek::tools::OutputBlock>& blocks = controller.read_output();
        if (m_blocks.Moved(blocks))
            Print(blocks);
    }

private:
    void Print(const std::vector<Vek::tools::OutputBlock>& blocks)
    {
        ++m_updates;
        const SYSTEMTIME receiver = Vek::tools::ReceiverTime(blocks);
        if (receiver.wYear != 0 && std::memcmp(&receiver, &m_lastReceiverTime, sizeof receiver) != 0)
            ++m_receiverTimes;
        m_lastReceiverTime = receiver;
        std::printf("%s%s", Vek::tools::ObservationTableRow(blocks, m_headingIds).c_str(),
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

// Sends each datagram to the driver's port at its time, rate a second, and prints a row of what the
// driver decoded at each update in between and after the last. False when the driver ended or a stop
// signal came.
bool Replay(Vek::tools::Controller& controller, const std::vector<Vek::tools::Datagram>& datagrams, int port,
            double rate, const Vek::tools::SettingsDescription& description)
{
    Vek::Net::UdpSocket sender;
    sender.open();
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / rate));
    std::printf("%s", Vek::tools::ObservationTableHeader().c_str());
    auto due = std::chrono::steady_clock::now();
    const std::set<int32_t> headingIds = HeadingIds(description);
    ReplayRows rows(headingIds, description.observations);
    for (const Vek::tools::Datagram& datagram : datagrams)
    {
        sender.send_to(datagram.data(), static_cast<uint32_t>(datagram.size()), "127.0.0.1",
                       static_cast<uint16_t>(port));
        due += period;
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
};

// Sends EXIT, prints the driver's counts and waits for the driver; its exit code, or 1 when it had to be
// killed.
int EndDriver(Vek::tools::Controller& controller, const Expected& expected = {})
{
    const bool exit_acknowledged = controller.send(CMD_EXIT, kAcknowledgeMs);
    std::printf("CMD_EXIT %s\n", exit_acknowledged ? "acknowledged" : "not acknowledged");
    if (const auto counts = controller.driver_counts())
        std::printf("%s",
                    Vek::tools::DriverCountsLines(*counts, expected.stream_chunk, expected.data).c_str());
    if (!exit_acknowledged && !controller.driver_running())
        return DriverEnded(controller);
    std::fflush(stdout);
    int exit_code = 1;
    if (!controller.wait_exit(kAcknowledgeMs, exit_code))
    {
        controller.channel().Terminate();
        controller.wait_exit(INFINITE, exit_code);
        std::fprintf(stderr, "vek_controller: the driver did not end and was killed\n");
        return 1;
    }
    std::printf("driver exit code %d\n", exit_code);
    return exit_code;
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
    double chunk = 0.0;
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
        else if ((word == "--rate" || word == "--watch" || word == "--stream") && i + 1 < argc)
        {
            const std::string text = argv[++i];
            double& value = word == "--rate" ? rate : word == "--watch" ? watch : chunk;
            if (!Vek::cli::ParseNumber(text, value))
            {
                std::fprintf(stderr, "vek_controller: %s needs a number, not \"%s\"\n", word.c_str(),
                             text.c_str());
                return Usage();
            }
        }
        else if (description_path.empty() && !word.starts_with("-"))
            description_path = word;
        else
        {
            std::fprintf(stderr, "vek_controller: %s %s\n",
                         word.starts_with("-") ? "unknown option" : "unexpected argument", word.c_str());
            return Usage();
        }
    }
    if (description_path.empty() || driver.empty())
    {
        std::fprintf(stderr, "vek_controller: a DESCRIPTION and, after --, a DRIVER are needed\n");
        return Usage();
    }
    if (!(rate > 0.0 && rate <= 1000.0))
    {
        std::fprintf(stderr, "vek_controller: --rate lies above 0 and at most 1000\n");
        return Usage();
    }
    if (chunk != 0.0 && (replay_path.empty() || chunk != static_cast<int>(chunk) || chunk < 1 ||
                         chunk > Vek::tools::kMaxDatagramSize))
    {
        std::fprintf(stderr, "vek_controller: --stream needs a --replay and a CHUNK of 1 to %u bytes\n",
                     Vek::tools::kMaxDatagramSize);
        return Usage();
    }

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
        return 2;
    }
    if (HoldsNothing(description))
    {
        std::fprintf(stderr, "vek_controller: %s holds no settings: no output, system or observation line\n",
                     description_path.c_str());
        return 2;
    }
    std::vector<Datagram> datagrams;
    if (!replay_path.empty())
    {
        std::string why;
        if (!(chunk != 0.0 ? ReadStream(replay_path, static_cast<uint32_t>(chunk), datagrams, why)
                           : ReadCapture(replay_path, datagrams, why)))
        {
            std::fprintf(stderr, "vek_controller: %s\n", why.c_str());
            return 2;
        }
        if (description.port <= 0)
        {
            std::fprintf(stderr, "vek_controller: a replay needs system.port in the description\n");
            return 2;
        }
    }
    // Two drivers writing one buffer would overwrite each other's observations.
    if (!description.output_name.empty() && IsIpcBufferAvailable(description.output_name.c_str()))
    {
        std::fprintf(stderr, "vek_controller: the output buffer %s is in use by another driver\n",
                     description.output_name.c_str());
        return 1;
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
        return 1;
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
    if (!replay_path.empty() && !Replay(controller, datagrams, description.port, rate, description))
        return g_stop ? Stopped(controller) : DriverEnded(controller);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(watch);
    while (std::chrono::steady_clock::now() < end)
    {
        if (g_stop)
            return Stopped(controller);
        if (!controller.driver_running())
            return DriverEnded(controller);
        if (controller.wait_for_update(100))
            std::printf("%s", DescribeOutput(controller.read_output()).c_str());
    }
    std::printf("%s", DescribeOutput(controller.read_output()).c_str());
    const int exit_code =
        EndDriver(controller, {static_cast<uint32_t>(chunk), !replay_path.empty() || watch > 0.0});
    if (exit_code == 0 && !all_acknowledged)
    {
        std::fprintf(stderr, "vek_controller: a command was not acknowledged\n");
        return 1;
    }
    return exit_code;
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
        return 1;
    }
}
