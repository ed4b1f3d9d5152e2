// vek_controller: starts a driver, fills its settings from a description file, sends commands and prints
// what the driver writes into its output buffer.
//
//   vek_controller DESCRIPTION [--commands INIT,SETTINGS] [--replay CAPTURE [--rate N]] [--watch SECONDS]
//                  -- DRIVER [ARGUMENTS...]
//
// After the commands it sends the datagrams of the capture to the driver's port on loopback, N a second
// (default 20), and prints a table row of the decoded observations at each update; then it prints the
// output buffer at each update for the watch time (default 0), sends EXIT and ends with the driver's
// exit code.
#include "platform/net/UdpSocket.h"
#include "tools/controller/CaptureFile.h"
#include "tools/controller/Controller.h"
#include "tools/controller/ObservationTable.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// How long a command may wait for the driver's answer; a driver starting on a loaded machine can take
// several seconds to answer its first command.
constexpr DWORD kAcknowledgeMs = 30000;

int Usage()
{
    std::fprintf(stderr, "usage: vek_controller DESCRIPTION [--commands LIST] [--replay CAPTURE [--rate N]] "
                         "[--watch SECONDS] -- DRIVER [ARGUMENTS...]\n");
    return 2;
}

// A driver that ended before it was told to: its exit code, never 0.
int DriverEnded(Vek::tools::Controller& controller)
{
    int exit_code = 1;
    controller.wait_exit(0, exit_code);
    std::fflush(stdout);
    std::fprintf(stderr, "vek_controller: the driver ended with exit code %d\n", exit_code);
    return exit_code != 0 ? exit_code : 1;
}

// Sends each datagram to the driver's port and prints a row of what the driver decoded at each update.
void Replay(Vek::tools::Controller& controller, const std::vector<Vek::tools::Datagram>& datagrams, int port,
            double rate)
{
    Vek::Net::UdpSocket sender;
    sender.open();
    const auto period = static_cast<DWORD>(1000.0 / rate);
    std::printf("%s", Vek::tools::ObservationTableHeader().c_str());
    for (const Vek::tools::Datagram& datagram : datagrams)
    {
        sender.send_to(datagram.data(), static_cast<uint32_t>(datagram.size()), "127.0.0.1",
                       static_cast<uint16_t>(port));
        if (controller.wait_for_update(period))
            std::printf("%s", Vek::tools::ObservationTableRow(controller.read_output()).c_str());
    }
}
} // namespace

int main(int argc, char** argv)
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
        else if (word == "--rate" && i + 1 < argc)
            rate = std::atof(argv[++i]);
        else if (word == "--watch" && i + 1 < argc)
            watch = std::atof(argv[++i]);
        else if (description_path.empty())
            description_path = word;
        else
            return Usage();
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
    Controller controller(driver.front(), {driver.begin() + 1, driver.end()}, 1);
    if (!controller.started())
    {
        std::fprintf(stderr, "vek_controller: cannot start %s\n", driver.front().c_str());
        return 1;
    }
    controller.write_settings(description);
    std::istringstream list(commands);
    for (std::string name; std::getline(list, name, ',');)
    {
        int code = 0;
        if (!ParseCommand(name, code))
        {
            std::fprintf(stderr, "vek_controller: unknown command %s\n", name.c_str());
            continue;
        }
        const bool acknowledged = controller.send(code, kAcknowledgeMs);
        std::printf("%s %s\n", CChildProcess::GetCommandName(code).GetString(),
                    acknowledged ? "acknowledged" : "not acknowledged");
        if (!acknowledged && !controller.driver_running())
            return DriverEnded(controller);
    }
    if (!replay_path.empty())
        Replay(controller, datagrams, description.port, rate);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(watch);
    while (std::chrono::steady_clock::now() < end)
        if (controller.wait_for_update(100))
            std::printf("%s", DescribeOutput(controller.read_output()).c_str());
    std::printf("%s", DescribeOutput(controller.read_output()).c_str());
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
