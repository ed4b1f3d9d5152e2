/*
 * Joins a log folder taken from the environment with the running program's own name, and only
 * composes the path: the folders and the file are made later, when the logger opens it.
 */
#include "core/log/VLog.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace
{
// An unset variable and an empty one both give an empty string, so LogFolder passes over either.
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
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        throw std::system_error(error, "boost::dll::program_location() failed");
    std::filesystem::path file = program.filename();
    // An existing extension is replaced, so tool.bin and tool both log to tool.log.
    file.replace_extension(".log");
    return (LogFolder() / file).string();
}
