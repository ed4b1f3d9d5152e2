#include "core/log/VLog.h"

#include "core/encoding/utf_conversion.h"
#include "core/log/VLogHold.h"
#include "core/log/VLogSignal.h"
#include "core/text/FormatString.h"
#include "core/time/VEKTime.h"
#include "platform/mfc/NativePath.h"
#include "platform/win32/DebugOutput.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace VLog
{

// Created on first use and never destroyed, so that objects destroyed late may still log.
LogSignalType& LogSignalHandle::operator*() const
{
    static LogSignalType* const signal = new LogSignalType;
    return *signal;
}

namespace
{

constexpr int kDefaultStopOutputFlags = CallNoFile | CallNoDebugger;
constexpr std::string_view kRule =
    "================================================================================";

// The logger's settings and its file. The file is a C stream: a C++ stream would build the classic locale
// at the first message of every process, though the log writes nothing but text. The level is atomic so that
// filtered messages cost one load and no lock; everything else, the level's writers included, is guarded by
// the mutex. The mutex is recursive so that a slot of the log signal may log again.
struct LogStateData
{
    std::recursive_mutex mutex;
    std::FILE* file = nullptr;
    std::string fileName;
    std::string title;
    std::atomic<int> level{0};
    int flags = 0;
    int outputFlags = 0;
    int timeDecimals = 0;
    bool localTime = true;
    bool splitLines = true;
    ClockSource clock = nullptr;
    // HoldLines: the lines for a file not open yet, written into the next one opened.
    bool holding = false;
    std::string held;
};

// Enough for every line a program logs before it can name its file.
constexpr size_t kMostHeldBytes = 1 << 20;

void CloseFileWithBanner(LogStateData& state);

bool FileOpen(const LogStateData& state)
{
    return state.file != nullptr;
}

void WriteText(LogStateData& state, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), state.file);
}

// A link planted where the log goes is not followed, and a new log is the user's alone.
bool OpenFile(LogStateData& state, const std::filesystem::path& file, bool append)
{
    const int fd =
        ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | (append ? O_APPEND : O_TRUNC),
               S_IRUSR | S_IWUSR);
    if (fd < 0)
        return false;
    state.file = ::fdopen(fd, append ? "a" : "w");
    if (!state.file)
    {
        ::close(fd);
        return false;
    }
    return true;
}

// Lives until the very end of the process so that objects destroyed late may still log; the stop banner is
// written by an exit handler registered when the state is first used.
LogStateData& State();

// Out of line, so that the level check of every filtered message is a few loads, without the registers that
// building the state needs.
[[gnu::noinline]] LogStateData* CreateState()
{
    auto* created = new LogStateData;
    std::atexit(
        []
        {
            LogStateData& s = State();
            std::lock_guard lock(s.mutex);
            CloseFileWithBanner(s);
        });
    return created;
}

LogStateData& State()
{
    static LogStateData* const state = CreateState();
    return *state;
}

using Lock = std::lock_guard<std::recursive_mutex>;

// 2 and 3 always pass, 0 and 1 from level 2, everything else (as unsigned, so negatives too) from level 3.
bool PassesLevel(int level, int severity)
{
    if (level == 0)
        return false;
    const unsigned s = static_cast<unsigned>(severity);
    if (s == Error || s == Fatal)
        return true;
    if (s == Info || s == Warning)
        return level >= 2;
    return level >= 3;
}

CVEKTime Now(const LogStateData& state)
{
    if (state.clock)
        return state.clock(state.localTime);
    CVEKTime now;
    if (state.localTime)
        now.SetLocalNow();
    else
        now.SetUtcNow();
    return now;
}

std::string DateText(const CVEKTime& time)
{
    return time.Format("%d/%m/%Y");
}

void OpenFileWithBanner(LogStateData& state, const std::string& path, bool append)
{
    if (FileOpen(state))
        return;
    const std::filesystem::path file(Vek::platform::ForwardSlashes(path));
    if (!file.has_filename())
        return;
    if (file.has_parent_path())
    {
        std::error_code error;
        std::filesystem::create_directories(file.parent_path(), error);
        if (!std::filesystem::is_directory(file.parent_path(), error))
            return;
    }
    if (!OpenFile(state, file, append))
        return;
    const CVEKTime now = Now(state);
    WriteText(state, "\n" + std::string(kRule) + "\n===================== Logging Started " + DateText(now) +
                         ' ' + now.FormatTimeOfDay(0, ':') + ' ' + (state.localTime ? "LTZ" : "UTC") +
                         " ==================\n\n");
    WriteText(state, state.held);
    state.held.clear();
    std::fflush(state.file);
}

void CloseFileWithBanner(LogStateData& state)
{
    if (!FileOpen(state))
        return;
    const CVEKTime now = Now(state);
    WriteText(state, "\n===================== Logging Stopped " + DateText(now) + ' ' +
                         now.FormatTimeOfDay(0, ':') + " ======================\n" + std::string(kRule) +
                         "\n\n");
    std::fclose(state.file);
    state.file = nullptr;
}

// level is the one in force for this call: LogAlways opens its file as if the level were at least 1.
void OpenLogFileLocked(LogStateData& state, const char* fileName, bool append, int level)
{
    if (!fileName)
        return;
    state.fileName = fileName;
    if (level != 0 && (state.flags & OutputFile))
    {
        CloseFileWithBanner(state);
        OpenFileWithBanner(state, state.fileName, append);
    }
    if (state.title.empty())
    {
        state.title = std::filesystem::path(Vek::platform::ForwardSlashes(state.fileName)).stem().string();
    }
}

// The separator that splits a message into lines: 0xA6 when present, else '|' when present, else none.
char SeparatorOf(std::string_view text)
{
    if (text.find('\xA6') != std::string_view::npos)
        return '\xA6';
    if (text.find('|') != std::string_view::npos)
        return '|';
    return 0;
}

void WriteLocked(LogStateData& state, int outputFlags, int severity, const std::string& text)
{
    const bool forFile = !(outputFlags & CallNoFile) && (state.flags & OutputFile);
    const bool toFile = forFile && FileOpen(state);
    const bool toHold = forFile && !toFile && state.holding;
    const bool toSignal = !(outputFlags & CallNoSignal) && (state.flags & OutputSignal);
    const bool toConsole = (outputFlags & CallConsole) && (state.flags & OutputConsole);
    const bool toDebugger = !(outputFlags & CallNoDebugger);

    CVEKTime stamp;
    std::string prefix;
    if ((toFile || toHold || toSignal) && state.timeDecimals >= 0)
    {
        stamp = Now(state);
        prefix = DateText(stamp) + ' ' + stamp.FormatTimeOfDay(state.timeDecimals, ':') + " -> ";
    }

    std::string fileText;
    const char separator = state.splitLines ? SeparatorOf(text) : 0;
    const std::string_view all(text);
    size_t begin = 0;
    while (begin <= all.size())
    {
        const size_t end = separator ? std::min(all.find(separator, begin), all.size()) : all.size();
        const std::string_view piece = all.substr(begin, end - begin);
        if (!piece.empty())
        {
            std::string line = SeverityPrefix(severity);
            line.append(piece).push_back('\n');
            if (toConsole)
            {
                std::fwrite(line.data(), 1, line.size(), stdout);
                std::fflush(stdout);
            }
            if (toSignal)
                (*LogSignal)(stamp, static_cast<eSeverity>(severity), std::string(piece));
            if (toDebugger)
                OutputDebugStringA(line.c_str());
            if (toFile || toHold)
            {
                // Continuation lines are indented as wide as the time stamp so that their prefixes line up.
                const std::string_view head = begin == 0 ? std::string_view(prefix) : std::string_view(" ");
                if (head.size() < prefix.size())
                    fileText.append(prefix.size() - head.size(), ' ');
                fileText.append(head).append(" ").append(line);
            }
        }
        begin = end + 1;
    }
    if (toFile)
    {
        WriteText(state, fileText);
        std::fflush(state.file);
    }
    else if (toHold && state.held.size() + fileText.size() <= kMostHeldBytes)
        state.held += fileText;
}

// Logging reports nothing to its caller: a failure to format, convert or write loses the message only.
template <typename Body> void NeverThrow(Body&& body) noexcept
{
    try
    {
        body();
    }
    catch (...)
    {
    }
}

std::string Utf8(const std::u16string& text)
{
    return Vek::wide_to_utf8(text);
}

void LogAlwaysText(int severity, const std::string& text, bool raiseLevel)
{
    LogStateData& state = State();
    Lock lock(state.mutex);
    const int savedFlags = state.flags;
    state.flags |= OutputFile;
    const int level = raiseLevel ? std::max(state.level.load(), 1) : state.level.load();
    if (!FileOpen(state) && !state.holding)
    {
        // Without a program location there is no default file; the other outputs still get the message.
        NeverThrow([&] { OpenLogFileLocked(state, DefaultLogPath().c_str(), false, level); });
    }
    NeverThrow([&] { WriteLocked(state, 0, severity, text); });
    state.flags = savedFlags;
}

} // namespace

void Configure(int level, int flags, int outputFlags, const char* fileName, bool append, int timeDecimals,
               bool localTime, bool splitLines)
{
    LogStateData& state = State();
    Lock lock(state.mutex);
    state.level = level;
    state.flags = flags;
    state.outputFlags = outputFlags;
    state.localTime = localTime;
    state.splitLines = splitLines;
    if (timeDecimals != 0)
        state.timeDecimals = timeDecimals;
    OpenLogFileLocked(state, fileName, append, level);
}

void OpenLogFile(const char* fileName, bool append)
{
    LogStateData& state = State();
    Lock lock(state.mutex);
    OpenLogFileLocked(state, fileName, append, state.level);
}

void OpenLogFileW(const char16_t* fileName, bool append)
{
    if (fileName)
        NeverThrow([&] { OpenLogFile(Utf8(fileName).c_str(), append); });
}

void Stop()
{
    LogStateData& state = State();
    Lock lock(state.mutex);
    CloseFileWithBanner(state);
    state.level = 0;
    state.flags = 0;
    state.outputFlags = kDefaultStopOutputFlags;
    state.holding = false;
    state.held.clear();
}

void HoldLines(bool on)
{
    LogStateData& state = State();
    Lock lock(state.mutex);
    state.holding = on;
    if (!on)
        state.held.clear();
}

void SetTitle(const char* title)
{
    if (!title)
        return;
    LogStateData& state = State();
    Lock lock(state.mutex);
    state.title = title;
}

void SetTitleW(const char16_t* title)
{
    if (title)
        NeverThrow([&] { SetTitle(Utf8(title).c_str()); });
}

void SetMessageBoxMode(bool on, bool openFile)
{
    LogStateData& state = State();
    Lock lock(state.mutex);
    if (on)
    {
        state.flags |= OutputMessageBox;
        return;
    }
    state.flags = (state.flags & ~OutputMessageBox) | OutputFile;
    if (openFile && !FileOpen(state) && !state.fileName.empty())
    {
        if (state.level == 0)
            state.level = 1;
        OpenFileWithBanner(state, state.fileName, true);
    }
}

void EnableMessageBox(bool on)
{
    LogStateData& state = State();
    Lock lock(state.mutex);
    state.flags = on ? state.flags | OutputMessageBox : state.flags & ~OutputMessageBox;
}

bool IsMessageBoxEnabled()
{
    return GetFlags() & OutputMessageBox;
}

namespace
{
int Exchange(int& field, int value)
{
    LogStateData& state = State();
    Lock lock(state.mutex);
    return std::exchange(field, value);
}

int Read(const int& field)
{
    LogStateData& state = State();
    Lock lock(state.mutex);
    return field;
}
} // namespace

int SetFlags(int flags)
{
    return Exchange(State().flags, flags);
}
int SetLevel(int level)
{
    return State().level.exchange(level);
}
int SetOutputFlags(int outputFlags)
{
    return Exchange(State().outputFlags, outputFlags);
}
int SetTimeDigits(int decimals)
{
    return Exchange(State().timeDecimals, decimals);
}
int GetFlags()
{
    return Read(State().flags);
}
int GetLevel()
{
    return State().level;
}
int GetOutputFlags()
{
    return Read(State().outputFlags);
}
int GetTimeDigits()
{
    return Read(State().timeDecimals);
}

int ShowTime(bool show)
{
    LogStateData& state = State();
    Lock lock(state.mutex);
    const int previous = state.timeDecimals;
    state.timeDecimals = show ? std::max(previous, 0) : -1;
    return previous;
}

bool IsTimeShown()
{
    return GetTimeDigits() >= 0;
}

bool WouldLog(int severity)
{
    return PassesLevel(State().level.load(std::memory_order_relaxed), severity);
}

void Write(int outputFlags, int severity, const std::string& text)
{
    NeverThrow(
        [&]
        {
            LogStateData& state = State();
            Lock lock(state.mutex);
            WriteLocked(state, outputFlags, severity, text);
        });
}

void WriteW(int outputFlags, int severity, const std::u16string& text)
{
    NeverThrow([&] { Write(outputFlags, severity, Utf8(text)); });
}

namespace
{
void LogV(int outputFlags, int severity, const char* format, va_list args)
{
    NeverThrow([&] { Write(outputFlags, severity, FormatStringV(format, args)); });
}

void LogWV(int outputFlags, int severity, const wchar_t* format, va_list args)
{
    NeverThrow([&] { Write(outputFlags, severity, Utf8(FormatWStringV(format, args))); });
}

int DefaultOutputFlags()
{
    return GetOutputFlags();
}
} // namespace

void Log(int severity, const char* format, ...)
{
    if (!WouldLog(severity))
        return;
    va_list args;
    va_start(args, format);
    LogV(DefaultOutputFlags(), severity, format, args);
    va_end(args);
}

void LogW(int severity, const wchar_t* format, ...)
{
    if (!WouldLog(severity))
        return;
    va_list args;
    va_start(args, format);
    LogWV(DefaultOutputFlags(), severity, format, args);
    va_end(args);
}

void LogWithFlags(int outputFlags, int severity, const char* format, ...)
{
    if (!WouldLog(severity))
        return;
    va_list args;
    va_start(args, format);
    LogV(outputFlags, severity, format, args);
    va_end(args);
}

void LogWithFlagsW(int outputFlags, int severity, const wchar_t* format, ...)
{
    if (!WouldLog(severity))
        return;
    va_list args;
    va_start(args, format);
    LogWV(outputFlags, severity, format, args);
    va_end(args);
}

void LogAlways(int severity, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    NeverThrow([&] { LogAlwaysText(severity, FormatStringV(format, args), true); });
    va_end(args);
}

void LogAlwaysW(int severity, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    NeverThrow([&] { LogAlwaysText(severity, Utf8(FormatWStringV(format, args)), false); });
    va_end(args);
}

const char* SeverityPrefix(int severity)
{
    switch (severity)
    {
    case Info:
        return "INFO   : ";
    case Warning:
        return "WARNING: ";
    case Error:
        return "ERROR  : ";
    case Fatal:
        return "FATAL  : ";
    default:
        return "DEBUG  : ";
    }
}

namespace
{
const char* SeverityWord(int severity)
{
    switch (severity)
    {
    case Info:
        return "Info";
    case Warning:
        return "Warning";
    case Error:
        return "Error";
    case Fatal:
        return "Fatal";
    default:
        return "Debug";
    }
}
} // namespace

// Linux has no foreground window whose text could stand in for an empty title.
std::string MessageBoxCaption(int severity)
{
    LogStateData& state = State();
    Lock lock(state.mutex);
    return state.title.empty() ? std::string(SeverityWord(severity))
                               : state.title + " : " + SeverityWord(severity);
}

unsigned MessageBoxIcon(int severity)
{
    switch (severity)
    {
    case Warning:
        return 0x30;
    case Error:
    case Fatal:
        return 0x10;
    default:
        return 0x40;
    }
}

int Trace(const char*, ...)
{
    return 0;
}

ClockSource SetClockSource(ClockSource source)
{
    LogStateData& state = State();
    Lock lock(state.mutex);
    return std::exchange(state.clock, source);
}

} // namespace VLog
