// The extended Windows version record, as version numbers of Windows machines arrive in data.
#pragma once

#include "platform/win32/WinTypes.h"

// Records arrive as data in this layout, so the order and width of the fields must not change.
struct OSVERSIONINFOEXA
{
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
    WORD wServicePackMajor;
    WORD wServicePackMinor;
    WORD wSuiteMask;
    BYTE wProductType;
    BYTE wReserved;
};
// Five DWORDs take 20 bytes and the text 128, giving 148; three WORDs reach 154 and two BYTEs 156,
// without padding.
static_assert(sizeof(OSVERSIONINFOEXA) == 156 && offsetof(OSVERSIONINFOEXA, wServicePackMajor) == 148 &&
              offsetof(OSVERSIONINFOEXA, wProductType) == 154);

constexpr DWORD VER_PLATFORM_WIN32s = 0;
constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;
constexpr BYTE VER_NT_WORKSTATION = 1;
constexpr BYTE VER_NT_SERVER = 3;
