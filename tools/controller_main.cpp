// vek_controller: starts a driver, fills its settings from a description file, sends commands and prints
// what the driver writes into its output buffer.
//
//   vek_controller DESCRIPTION [--commands INIT,SETTINGS] [--watch SECONDS] -- DRIVER [ARGUMENTS...]
//
// After the commands it prints the output buffer at each update for the watch time (default 0), then
// sends EXIT and ends with the driver's exit code.
#include "tools/controller/Controller.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr DWORD kAcknowledgeMs = 5000;

int Usage()
{
    std::fprintf(stderr, "usage: vek_controller DESCRIPTION [--commands LIST] [--watch SECONDS] -- DRIVER "
                         "[ARGUMENTS...]\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    using namespace Vek::tools;
    std::string description_path;
    std::string commands = "INIT,SETTINGS";
    double watch = 0.0;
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
        else if (word == "--watch" && i + 1 < argc)
            watch = std::atof(argv[++i]);
        else if (description_path.empty())
            description_path = word;
        else
            return Usage();
    }
    if (description_path.empty() || driver.empty())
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
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(watch);
    while (std::chrono::steady_clock::now() < end)
        if (controller.wait_for_update(100))
            std::printf("%s", DescribeOutput(controller.read_output()).c_str());
    std::printf("%s", DescribeOutput(controller.read_output()).c_str());
    std::printf("CMD_EXIT %s\n",
                controller.send(CMD_EXIT, kAcknowledgeMs) ? "acknowledged" : "not acknowledged");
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
