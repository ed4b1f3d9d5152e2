// The priority class of the own process, as the nice value of every thread of it.
#pragma once

#include "platform/win32/WinTypes.h"

constexpr DWORD NORMAL_PRIORITY_CLASS = 0x20;
constexpr DWORD HIGH_PRIORITY_CLASS = 0x80;

// A pseudo handle that stands for the own process.
HANDLE GetCurrentProcess();
// Only the own process and the two classes above: HIGH_PRIORITY_CLASS is nice -10, NORMAL_PRIORITY_CLASS
// nice 0. Raising needs CAP_SYS_NICE (or a matching RLIMIT_NICE); without it the call fails and the
// priority stays.
BOOL SetPriorityClass(HANDLE process, DWORD priorityClass);
