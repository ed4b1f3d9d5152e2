// The calling thread's last error code, as the stand-ins of Win32 calls leave it for their callers.
#pragma once

#include "platform/win32/WinTypes.h"

DWORD GetLastError();
void SetLastError(DWORD error);
