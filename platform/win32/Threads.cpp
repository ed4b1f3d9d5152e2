/*
 * Asks the Linux kernel for the thread id by system call.
 */
#include "platform/win32/Threads.h"

#include <sys/syscall.h>
#include <unistd.h>

DWORD GetCurrentThreadId()
{
    return static_cast<DWORD>(syscall(SYS_gettid));
}
