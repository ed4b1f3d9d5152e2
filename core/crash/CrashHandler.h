// Writes a crash log for a fatal signal or an unhandled C++ exception into the program's crash folder.
//
// The log lies in <local application data>/VEK/CrashDumps/<program file name>/ as
// CrashLog_<program name>_<yyyymmdd-hhmmss>.txt and holds: what happened where, the time and the system,
// the faulting address, the x86-64 registers, the code bytes at the instruction pointer, the raw stack,
// a back-trace with the module and symbol of each frame, and the loaded modules with their build ids.
#pragma once

#include "platform/mfc/CString.h"

#include <csignal>
#include <ucontext.h>

// When set, a crash also leaves a core file of the whole process: the handler raises the soft core-size
// limit to the hard limit before the signal ends the process. Set at start; the driver sets it again.
extern bool g_bWriteFullDump;

class CCrashHandler
{
public:
    // Takes over SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT and SIGTRAP (on an alternate stack for the
    // calling thread) and the terminate handler, and prepares every text that does not depend on the crash:
    // the folder and program names, the system description. Call it again after those change. The handlers
    // found before stay and run once the log is written, so the process still ends with the signal.
    static void Install();

    // Writes the crash log. info and context come from the signal; signal 0 stands for an unhandled C++
    // exception whose text was recorded. Only the first call in a process writes anything. Returns 0.
    static int Handle(int signal, const siginfo_t* info, const ucontext_t* context);
};

// The crash folder of the program, created with its parents when asked.
CString GetCrashDumpFolder(bool create);
// The program's file name, without its extension when asked; "Unknown" when empty.
CString GetCrashProgramName(bool withoutExtension);
// The local time as yyyymmdd-hhmmss.
CString GetCrashTimeStamp();

// Writes the report into a new file at path (replacing one that is there); caller names the function that
// handled the crash. Signal-safe once CCrashHandler::Install has run. False when the file cannot be created.
bool WriteCrashLog(const char* path, int signal, const siginfo_t* info, const ucontext_t* context,
                   const char* caller);
