// Reading one value of an INI file, as the Windows profile-string call does.
#pragma once

#include "platform/win32/WinTypes.h"

// Copies the value of key in section of the INI file at fileName into buffer (size bytes, always
// terminated, cut to fit), or defaultValue when the file, the section or the key is missing. Section and
// key names compare without regard to case; blanks around keys and values and one pair of quotes around a
// value go. Returns the number of characters copied, without the terminator. Only the first MiB of the
// file is read.
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                               LPCSTR fileName);
