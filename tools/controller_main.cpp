// vek_controller: starts a driver, fills its settings from a description file, sends commands and prints
// what the driver writes into its output buffer.
//
//   vek_controller DESCRIPTION [--commands LIST] [--replay CAPTURE [--rate N]] [--watch SECONDS]
//                  -- DRIVER [ARGUMENTS...]
//
// After the commands it sends the datagrams of the capture to the driver's port on loopback, N a second
// (default 20), and prints a table row of the decoded observations at each update; then it prints the
// output buffer at each update for the watch time (default 0), sends EXIT and ends with the driver's
// exit code.
#include "core/system/StandardOptions.h"
#include "driver/DriverMain.h"
#include "ipc/IpcBufferClient.h"
#include "platform/net/UdpSocket.h"
#include "tools/controller/CaptureFile.h"
#include "tools/controller/Controller.h"
#include "tools/controller/ObservationTable.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
// How long a command may wait for the driver's answer; a driver starting on a loaded machine can take
// several seconds to answer its first command.
constexpr DWORD kAcknowledgeMs = 30000;

constexpr const char* kUsage =
    "usage: vek_controller DESCRIPTION [--commands LIST] [--replay CAPTURE [--rate N]] [--watch SECONDS]\n"
    "                      -- DRIVER [ARGUMENTS...]\n"
    "  Starts DRIVER with ARGUMENTS (vek_sensor_driver KEYWORD ...), fills its settings from the\n"
    "  DESCRIPTION file and sends the commands of LIST (default INIT,SETTINGS: names with or without\n"
    "  CMD_, or numbers), printing whether each is acknowledged. --replay sends the datagrams of the\n"
    "  CAPTURE file to the driver's port (system.port) on loopback, N a second (default 20, at most\n"
    "  1000), and prints a table row of the decoded observations at each update. --watch prints the\n"
    "  output buffer at each update for SECONDS. Then it sends EXIT and waits for the driver.\n"
    "  SIGINT and SIGTERM send EXIT to the driver and end the controller after it.\n"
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

// How long the driver may still take over the last datagram of a replay before its count is closed.
constexpr DWORD kLastUpdateMs = 500;

// The rows of a replay and what they show in all.
class ReplayRows
{
public:
    // Prints the row of the output buffer as the driver's update left it.
    void Print(Vek::tools::Controller& controller)
    {
        const std::vector<Vek::tools::OutputBlock> blocks = controller.read_output();
        ++m_updates;
        const SYSTEMTIME receiver = Vek::tools::ReceiverTime(blocks);
        if (receiver.wYear != 0 && std::memcmp(&receiver, &m_lastReceiverTime, sizeof receiver) != 0)
            ++m_receiverTimes;
        m_lastReceiverTime = receiver;
        std::printf("%s", Vek::tools::ObservationTableRow(blocks).c_str());
    }

    // What the controller sees: the driver's refusals are not in its output buffer, so a datagram without
    // an update is either a page of a longer report or one the driver refused.
    void PrintSummary(size_t sent) const
    {
        std::printf("replayed %zu datagrams: %d updates of the output buffer, %d with a new receiver time; "
                    "%zu datagrams were pages of longer reports or refused by the driver\n",
                    sent, m_updates, m_receiverTimes, sent - std::min(sent, static_cast<size_t>(m_updates)));
    }

private:
    int m_updates = 0;
    int m_receiverTimes = 0;
    SYSTEMTIME m_lastReceiverTime{};
};

// Sends each datagram to the driver's port at its time, rate a second, and prints a row of what the
// driver decoded at each update in between and after the last. False when the driver ended or a stop
// signal came.
bool Replay(Vek::tools::Controller& controller, const std::vector<Vek::tools::Datagram>& datagrams, int port,
            double rate)
{
    Vek::Net::UdpSocket sender;
    sender.open();
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / rate));
    std::printf("%s", Vek::tools::ObservationTableHeader().c_str());
    auto due = std::chrono::steady_clock::now();
    ReplayRows rows;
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
    }
    while (controller.wait_for_update(kLastUpdateMs))
    {
        if (g_stop || !controller.driver_running())
            return false;
        rows.Print(controller);
    }
    rows.PrintSummary(datagrams.size());
    return true;
}

// Sends EXIT and waits for the driver; its exit code, or 1 when it had to be killed.
int EndDriver(Vek::tools::Controller& controller)
{
    const bool exit_acknowledged = controller.send(CMD_EXIT, kAcknowledgeMs);
    std::printf("CMD_EXIT %s\n", exit_acknowledged ? "acknowledged" : "not acknowledged");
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

int Run(int argc, char** argv)
{
    using namespace Vek::tools;
    std::string description_path;
    std::string commands = "INIT,SETTINGS";
    double watch = 0.0;
    std::string replay_path;
    double rate = 20.0;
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
        else if ((word == "--rate" || word == "--watch") && i + 1 < argc)
        {
            const std::string text = argv[++i];
            if (!Vek::cli::ParseNumber(text, word == "--rate" ? rate : watch))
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
            std::fprintf(stderr, "vek_controller: unexpected argument %s\n", word.c_str());
            return Usage();
        }
    }
    if (description_path.empty() || driver.empty() || !(rate > 0.0 && rate <= 1000.0))
        return Usage();

    SettingsDescription description;
    try
    {
        description = ReadSettingsDescription(description_path);
    }
    catch (const DescriptionError& error)
    {
        std::fprintf(stderr, "vek_controller: %s\n", error.what());
        return 2;
    }
    std::vector<Datagram> datagrams;
    if (!replay_path.empty())
    {
        if (!ReadCapture(replay_path, datagrams))
        {
            std::fprintf(stderr, "vek_controller: %s is no capture\n", replay_path.c_str());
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
        std::fprintf(stderr, "vek_controller: cannot start %s\n", driver.front().c_str());
        return 1;
    }
    controller.write_settings(description);
    bool all_acknowledged = true;
    std::istringstream list(commands);
    for (std::string name; std::getline(list, name, ',');)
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
    if (!replay_path.empty() && !Replay(controller, datagrams, description.port, rate))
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
    const int exit_code = EndDriver(controller);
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
    // The definition libraries linked here hold the geodesy: its services are those of every program, though
    // the controller converts no coordinates itself.
    Vek::driver::InstallGeodesy();
    // Each line reaches a pipe as it is printed, not when the controller ends.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    struct sigaction action
    {
    };
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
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
