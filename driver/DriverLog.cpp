#include "driver/DriverLog.h"

#include "core/files/PathTexts.h"
#include "core/log/VLog.h"
#include "core/log/VLogHold.h"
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
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vek::driver
{
int DriverLogFlags()
{
    return VLog::OutputFile | VLog::OutputSignal;
}

namespace
{
// The logs this process holds, by the path it took them under, each with the descriptor whose lock tells
// other drivers that it is in use. Kept open until the process ends, which releases the locks.
std::map<std::string, int>& HeldLogs()
{
    static auto* const held = new std::map<std::string, int>;
    return *held;
}

enum class Claim
{
    Taken,
    Held,
    Failed, // errno says why
};

// Takes the log at path when no running driver holds it, leaving the log of a finished run as path + ".1":
// its descriptor, locked, in fd.
Claim ClaimOne(const std::string& path, int& fd)
{
    const std::string previous = path + ".1";
    // A link planted at the path is moved aside with the previous run's log, never followed.
    if (struct stat named{}; ::lstat(path.c_str(), &named) == 0 && S_ISLNK(named.st_mode))
        ::rename(path.c_str(), previous.c_str());
    // A few rounds: another driver may move or make the file between the open and the lock.
    for (int round = 0; round < 8; ++round)
    {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return Claim::Failed;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        {
            const int error = errno;
            ::close(fd);
            errno = error;
            return error == EWOULDBLOCK ? Claim::Held : Claim::Failed;
        }
        struct stat held
        {
        };
        struct stat named
        {
        };
        if (::fstat(fd, &held) != 0 || ::lstat(path.c_str(), &named) != 0 || held.st_dev != named.st_dev ||
            held.st_ino != named.st_ino)
        {
            ::close(fd);
            continue;
        }
        // A file left by an earlier version may carry wider permissions.
        ::fchmod(fd, 0600);
        if (held.st_size == 0)
            return Claim::Taken;
        // A finished run's log: kept beside, and the name made anew, unless it cannot be moved.
        if (::rename(path.c_str(), previous.c_str()) != 0)
        {
            ::ftruncate(fd, 0);
            return Claim::Taken;
        }
        ::close(fd);
    }
    errno = EAGAIN;
    return Claim::Failed;
}
} // namespace

std::string DriverLogStem(const std::string& program, const std::string& output, int port)
{
    // The name comes from the settings: it names a file in the log folder and no other.
    return program + "." +
           (output.empty() ? "port" + std::to_string(port)
                           : std::string(ToValidFileName(output.c_str(), true, '_')));
}

std::string ClaimLogFile(const std::string& path)
{
    const CString programName = GetProgramFileName(false);
    const char* program = programName.GetString();
    // Taken again (a second INIT): this run's log so far is kept as the previous one, as the start kept
    // the run before.
    if (const auto held = HeldLogs().find(path); held != HeldLogs().end())
    {
        ::close(held->second);
        HeldLogs().erase(held);
    }
    const std::filesystem::path file(path);
    // The folder the open would fail in is named with the step that failed, not the file.
    if (const std::string why = file.has_parent_path()
                                    ? Vek::Platform::MakeFolderTreeReason(file.parent_path().string(), 0777)
                                    : "";
        !why.empty())
    {
        std::fprintf(stderr, "%s: the log file %s: %s\n", program, path.c_str(), why.c_str());
        return {};
    }
    // Two drivers of one output buffer: the second's log says which process wrote it.
    const std::string own = (file.parent_path() / (file.stem().string() + "." + std::to_string(::getpid()) +
                                                   file.extension().string()))
                                .string();
    for (const std::string& candidate : {path, own})
    {
        int fd = -1;
        switch (ClaimOne(candidate, fd))
        {
        case Claim::Taken:
            HeldLogs()[candidate] = fd;
            if (candidate != path)
                std::fprintf(stderr,
                             "%s: the log %s is held by another running driver of that output buffer: this "
                             "one logs into %s\n",
                             program, path.c_str(), candidate.c_str());
            return candidate;
        case Claim::Held:
            break;
        case Claim::Failed:
            std::fprintf(stderr, "%s: the log file %s\n", program,
                         Vek::cli::SystemReason(candidate, errno).c_str());
            return {};
        }
    }
    return {};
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

void SayEnd(const std::string& text)
{
    std::fprintf(stderr, "%s: %s\n", GetProgramFileName(false).GetString(), text.c_str());
    VLog::LogAlways(VLog::Warning, "%s", text.c_str());
}

void StartDriverLog(int level)
{
    EchoErrorsToStandardError();
    VLog::Configure(std::max(level, 1), DriverLogFlags(), 2, nullptr, true, 3, true, true);
    VLog::HoldLines(true);
}

void OpenDriverLog(int level, const std::string& path)
{
    // Appended to: the file was just made empty.
    VLog::Configure(std::max(level, 1), DriverLogFlags(), 2, path.c_str(), true, 3, true, true);
}
} // namespace Vek::driver
