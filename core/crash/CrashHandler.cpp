#include "core/crash/CrashHandler.h"

#include "core/crash/CrashLogWriter.h"
#include "core/crash/CrashState.h"
#include "core/files/FolderFunctions.h"
#include "core/files/PathTexts.h"
#include "core/system/SystemInformation.h"
#include "platform/win32/KnownFolders.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>
#include <exception>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

CrashPrepared g_crashPrepared{{}, {}, {}, {}, {}, {}, 0, 0, {-1, -1}, {}};
bool g_bWriteFullDump = true;

namespace
{
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP};
constexpr size_t kAlternateStackSize = 256 * 1024;

std::atomic<bool> g_once{true};
struct sigaction g_previous[NSIG];
std::terminate_handler g_previousTerminate = nullptr;
alignas(16) char g_alternateStack[kAlternateStackSize];

// A plain system call, safe inside the signal handler.
void RaiseCoreLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_CORE, &limit) == 0 && limit.rlim_cur != limit.rlim_max)
    {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_CORE, &limit);
    }
}

template <size_t N> void Copy(char (&target)[N], const char* text)
{
    const size_t length = std::min(std::strlen(text), N - 1);
    std::memcpy(target, text, length);
    target[length] = '\0';
}

// Appends text to the path at end; false when it does not fit.
bool Append(char* path, size_t room, size_t& end, const char* text)
{
    const size_t length = std::strlen(text);
    if (end + length >= room)
        return false;
    std::memcpy(path + end, text, length + 1);
    end += length;
    return true;
}

void AppendDigits(char* text, size_t& end, int value, int digits)
{
    for (int d = digits - 1; d >= 0; --d, value /= 10)
        text[end + static_cast<size_t>(d)] = static_cast<char>('0' + value % 10);
    end += static_cast<size_t>(digits);
    text[end] = '\0';
}

// yyyymmdd-hhmmss; text holds at least 16 characters.
void FormatStamp(char* text, int64_t unixSeconds, int64_t offsetSeconds)
{
    const CrashCivilTime time = Vek::core::CrashLocalTime(unixSeconds, offsetSeconds);
    size_t end = 0;
    AppendDigits(text, end, time.year, 4);
    AppendDigits(text, end, time.month, 2);
    AppendDigits(text, end, time.day, 2);
    text[end++] = '-';
    AppendDigits(text, end, time.hour, 2);
    AppendDigits(text, end, time.minute, 2);
    AppendDigits(text, end, time.second, 2);
}

int64_t LocalOffsetSeconds()
{
    const std::time_t now = std::time(nullptr);
    std::tm fields{};
    return localtime_r(&now, &fields) ? fields.tm_gmtoff : 0;
}

// mkdir of every level of the folder; signal-safe.
void MakeFolders(char* folder)
{
    for (char* slash = std::strchr(folder + 1, '/');; slash = std::strchr(slash + 1, '/'))
    {
        if (slash)
            *slash = '\0';
        mkdir(folder, 0777);
        if (!slash)
            return;
        *slash = '/';
    }
}

void OnSignal(int signal, siginfo_t* info, void* context)
{
    CCrashHandler::Handle(signal, info, static_cast<const ucontext_t*>(context));
    // Hand the signal on to the handler found before: a fault happens again under it once this returns;
    // a signal that was sent (abort, kill) is raised again and arrives when this handler has returned.
    sigaction(signal, &g_previous[signal], nullptr);
    if (!info || info->si_code <= 0)
        raise(signal);
}

void OnTerminate()
{
    Copy(g_crashPrepared.exceptionText, "an exception of unknown type");
    if (const std::exception_ptr current = std::current_exception())
    {
        try
        {
            std::rethrow_exception(current);
        }
        catch (const std::exception& error)
        {
            Copy(g_crashPrepared.exceptionText, error.what());
        }
        catch (...)
        {
        }
    }
    else
        Copy(g_crashPrepared.exceptionText, "terminate called without an active exception");
    ucontext_t context;
    getcontext(&context);
    CCrashHandler::Handle(0, nullptr, &context);
    if (g_previousTerminate)
        g_previousTerminate();
    std::abort();
}
} // namespace

CString GetCrashDumpFolder(bool create)
{
    CString folder;
    GetKnownFolderPath(CSIDL_LOCAL_APPDATA, JoinPath("VEK/CrashDumps", GetProgramFileName(true)), folder,
                       create);
    return folder;
}

CString GetCrashProgramName(bool withoutExtension)
{
    const CString name = GetProgramFileName(!withoutExtension);
    return name.IsEmpty() ? CString("Unknown") : name;
}

CString GetCrashTimeStamp()
{
    char stamp[32];
    FormatStamp(stamp, std::time(nullptr), LocalOffsetSeconds());
    return CString(stamp);
}

void CCrashHandler::Install()
{
    // The folder is made when a crash log is written into it, not at every start; only a known folder
    // that is not there yet is made now, so that the path can be found.
    CString folder = GetCrashDumpFolder(false);
    if (folder.IsEmpty())
        folder = GetCrashDumpFolder(true);
    Copy(g_crashPrepared.folder, folder);
    Copy(g_crashPrepared.programPath, GetProgramPath(false));
    Copy(g_crashPrepared.programFile, GetProgramFileName(true));
    Copy(g_crashPrepared.programName, GetCrashProgramName(true));
    Copy(g_crashPrepared.system, Vek::core::GetSystemDescription());
    utsname names;
    Copy(g_crashPrepared.machine, uname(&names) == 0 ? names.machine : "unknown");
    g_crashPrepared.processors = sysconf(_SC_NPROCESSORS_ONLN);
    g_crashPrepared.utcOffsetSeconds = LocalOffsetSeconds();
    if (g_crashPrepared.probe[0] < 0 && pipe2(g_crashPrepared.probe, O_CLOEXEC | O_NONBLOCK) != 0)
        g_crashPrepared.probe[0] = g_crashPrepared.probe[1] = -1;
    stack_t stack{};
    stack.ss_sp = g_alternateStack;
    stack.ss_size = sizeof g_alternateStack;
    sigaltstack(&stack, nullptr);

    struct sigaction action
    {
    };
    action.sa_sigaction = OnSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals)
    {
        struct sigaction previous
        {
        };
        sigaction(signal, &action, &previous);
        if (previous.sa_sigaction != OnSignal)
            g_previous[signal] = previous;
    }
    if (const std::terminate_handler previous = std::set_terminate(OnTerminate); previous != OnTerminate)
        g_previousTerminate = previous;
}

int CCrashHandler::Handle(int signal, const siginfo_t* info, const ucontext_t* context)
{
    if (!g_once.exchange(false))
        return 0;
    char path[sizeof g_crashPrepared.folder + 512];
    size_t end = 0;
    Append(path, sizeof path, end, g_crashPrepared.folder);
    MakeFolders(path);
    char stamp[32];
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    FormatStamp(stamp, now.tv_sec, g_crashPrepared.utcOffsetSeconds);
    if (Append(path, sizeof path, end, "/CrashLog_") &&
        Append(path, sizeof path, end, g_crashPrepared.programName) && Append(path, sizeof path, end, "_") &&
        Append(path, sizeof path, end, stamp) && Append(path, sizeof path, end, ".txt"))
        WriteCrashLog(path, signal, info, context, "CCrashHandler::Handle");
    if (g_bWriteFullDump)
        RaiseCoreLimit();
    return 0;
}
