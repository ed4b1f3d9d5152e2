#include "platform/win32/ProcessPriority.h"

#include "platform/win32/LastError.h"
#include "platform/win32/WinError.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

HANDLE GetCurrentProcess()
{
    return reinterpret_cast<HANDLE>(~uintptr_t(0));
}

BOOL SetPriorityClass(HANDLE process, DWORD priorityClass)
{
    if (process != GetCurrentProcess() ||
        (priorityClass != NORMAL_PRIORITY_CLASS && priorityClass != HIGH_PRIORITY_CLASS))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const int nice = priorityClass == HIGH_PRIORITY_CLASS ? -10 : 0;
    // A nice value belongs to one thread on Linux: set it on every thread of the process.
    bool all = true;
    if (DIR* tasks = ::opendir("/proc/self/task"))
    {
        while (dirent* entry = ::readdir(tasks))
            if (entry->d_name[0] != '.' &&
                ::setpriority(PRIO_PROCESS, static_cast<id_t>(std::atoi(entry->d_name)), nice) != 0)
                all = false;
        ::closedir(tasks);
    }
    else
    {
        all = ::setpriority(PRIO_PROCESS, 0, nice) == 0;
    }
    if (!all)
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return TRUE;
}
