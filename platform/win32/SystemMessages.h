// The system's message texts of Win32 error codes, as the message table of the system returns them.
#pragma once

#include "platform/win32/WinTypes.h"

namespace Vek::platform
{
// The English system message of code with its closing "\r\n"; null when the table holds none.
const char* VekSystemMessage(DWORD code);
} // namespace Vek::platform
