// The process-wide logger: severity filter, line splitting and time stamps over file, console, debugger and
// signal.
#pragma once

#include <cstdint>
#include <string>

class CVEKTime;

namespace VLog
{

// Every value outside Info..Fatal, negative ones included, is treated as Debug.
enum eSeverity : int32_t
{
    Info = 0,
    Warning = 1,
    Error = 2,
    Fatal = 3,
    Debug = 4,
};

// Global output switches (SetFlags).
enum : int32_t
{
    OutputFile = 0x1,       // only while a file is open
    OutputMessageBox = 0x2, // kept as a switch; Linux shows no box
    OutputConsole = 0x4,    // standard output
    OutputSignal = 0x8,     // LogSignal
};

// Per-call output flags (SetOutputFlags, LogWithFlags, Write).
enum : int32_t
{
    CallMessageBox = 0x1, // only with OutputMessageBox
    CallConsole = 0x2,    // only with OutputConsole
    CallNoFile = 0x4,
    CallNoDebugger = 0x8,
    CallNoSignal = 0x10,
};

// Level: 0 logs nothing, 1 Error and Fatal, 2 also Info and Warning, 3 and above also Debug; a negative
// level lets Error and Fatal pass. Time decimals: -1 for no time stamp, else 0..6 decimals of the seconds.
// A time-decimals argument of 0 keeps the previous value. Then OpenLogFile(fileName, append).
void Configure(int level, int flags, int outputFlags, const char* fileName, bool append, int timeDecimals,
               bool localTime, bool splitLines);

// Stores the name; with a level other than 0 and OutputFile on, closes the current file and opens this
// one, each with its banner. An empty title becomes the file name without folder and extension.
// A file that cannot be opened, or whose folder cannot be created, is silently not written.
void OpenLogFile(const char* fileName, bool append);
void OpenLogFileW(const char16_t* fileName, bool append);

// Closes the file with its stop banner; level 0, flags 0, output flags CallNoFile | CallNoDebugger.
void Stop();

void SetTitle(const char* title);
void SetTitleW(const char16_t* title);

// On: sets OutputMessageBox. Off: clears it and sets OutputFile; with openFile, when no file is open but a
// name is stored, raises level 0 to 1 and opens the stored file for appending.
void SetMessageBoxMode(bool on, bool openFile);
void EnableMessageBox(bool on);
bool IsMessageBoxEnabled();

// Setters return the previous value.
int SetFlags(int flags);
int SetLevel(int level);
int SetOutputFlags(int outputFlags);
int SetTimeDigits(int decimals);
int GetFlags();
int GetLevel();
int GetOutputFlags();
int GetTimeDigits();

// true: time decimals = max(previous, 0); false: -1. Returns the previous decimals.
int ShowTime(bool show);
bool IsTimeShown();

bool WouldLog(int severity);

// Logging never throws: a text that cannot be formatted or converted is dropped.
void Log(int severity, const char* format, ...) __attribute__((format(printf, 2, 3)));
void LogW(int severity, const wchar_t* format, ...);
void LogWithFlags(int outputFlags, int severity, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void LogWithFlagsW(int outputFlags, int severity, const wchar_t* format, ...);

// Not filtered by the level: writes to the file (opening the default log file, truncated, when none is
// open), the debugger output and, with OutputSignal, the signal; never to the console. Level and flags are
// restored afterwards; a file opened here stays open.
void LogAlways(int severity, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The same, except that level 0 is kept, so that it opens no file at level 0.
void LogAlwaysW(int severity, const wchar_t* format, ...);

// <LOCALAPPDATA>/VEK/Logs/<program>.log, else below $XDG_STATE_HOME or ~/.local/state, else
// Logs/<program>.log. Throws std::system_error when the program's own location cannot be found.
std::string DefaultLogPath();

// The writer, not filtered by the level.
void Write(int outputFlags, int severity, const std::string& text);
void WriteW(int outputFlags, int severity, const std::u16string& text);

// The 9-character line prefix ("INFO   : " ...), the message-box caption and its icon code.
const char* SeverityPrefix(int severity);
std::string MessageBoxCaption(int severity);
unsigned MessageBoxIcon(int severity);

// Debug trace hook of the decoder and driver classes; does nothing and returns 0.
int Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The clock of banners and time stamps, asked for local time or UTC; tests install a fixed one.
// Null restores the system clock. Returns the previous source (null for the system clock).
using ClockSource = CVEKTime (*)(bool localTime);
ClockSource SetClockSource(ClockSource source);

} // namespace VLog
