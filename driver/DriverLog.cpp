#include "driver/DriverLog.h"

#include "core/log/VLog.h"
#include "core/log/VLogSignal.h"
#include "core/system/StandardOptions.h"
#include "core/system/SystemInformation.h"
#include "platform/win32/FolderTree.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace Vek::driver
{
int DriverLogFlags()
{
    return VLog::OutputFile | VLog::OutputSignal;
}

bool PrepareLogFile(const std::string& path)
{
    const std::filesystem::path file(path);
    std::error_code ignored;
    // The folder the open would fail in is named with the step that failed, not the file.
    if (const std::string why = file.has_parent_path()
                                    ? Vek::Platform::MakeFolderTreeReason(file.parent_path().string(), 0777)
                                    : "";
        !why.empty())
    {
        std::fprintf(stderr, "%s: the log file %s: %s\n", GetProgramFileName(false).GetString(), path.c_str(),
                     why.c_str());
        return false;
    }
    if (std::filesystem::exists(file, ignored))
        std::filesystem::rename(file, path + ".1", ignored);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
    {
        std::fprintf(stderr, "%s: the log file %s\n", GetProgramFileName(false).GetString(),
                     Vek::cli::SystemReason(path, errno).c_str());
        return false;
    }
    // A file left by an earlier version may carry wider permissions.
    ::fchmod(fd, 0600);
    ::close(fd);
    return true;
}

void EchoErrorsToStandardError()
{
    static const bool connected = []
    {
        VLog::LogSignal.connect(
            [](const CVEKTime&, VLog::eSeverity severity, const std::string& text)
            {
                if (severity != VLog::Error && severity != VLog::Fatal)
                    return;
                const char* copied = std::getenv("VEK_DEBUG_OUTPUT");
                if (copied && *copied && std::strcmp(copied, "0") != 0)
                    return;
                std::fprintf(stderr, "%s: %s: %s\n", GetProgramFileName(false).GetString(),
                             severity == VLog::Fatal ? "fatal" : "error", text.c_str());
            });
        return true;
    }();
    (void)connected;
}

void ConfigureDriverLog(int level, const std::string& path)
{
    EchoErrorsToStandardError();
    const bool writable = !path.empty() && PrepareLogFile(path);
    // Appended to: the file was just made empty, and lines another process wrote since stay.
    VLog::Configure(std::max(level, 1), writable ? DriverLogFlags() : VLog::OutputSignal, 2,
                    writable ? path.c_str() : nullptr, true, 3, true, true);
}
} // namespace Vek::driver
