// The calling thread's id as the operating system numbers it.
#pragma once

#include "platform/win32/WinTypes.h"

DWORD GetCurrentThreadId();
