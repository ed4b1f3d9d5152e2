#include "core/log/VLog.h"

#include <boost/dll/runtime_symbol_info.hpp>

#include <cstdlib>
#include <filesystem>

namespace
{
std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// LOCALAPPDATA first, as the suite's own hosts set it; else the XDG state folder, where logs belong on Linux.
std::filesystem::path LogFolder()
{
    std::filesystem::path base;
    if (const std::string local = Environment("LOCALAPPDATA"); !local.empty())
        base = local;
    else if (const std::string state = Environment("XDG_STATE_HOME"); !state.empty())
        base = state;
    else if (const std::string home = Environment("HOME"); !home.empty())
        base = std::filesystem::path(home) / ".local" / "state";
    else
        return "Logs";
    return base / "VEK" / "Logs";
}
} // namespace

std::string VLog::DefaultLogPath()
{
    const std::filesystem::path program(boost::dll::program_location().string());
    std::filesystem::path file = program.filename();
    file.replace_extension(".log");
    return (LogFolder() / file).string();
}
