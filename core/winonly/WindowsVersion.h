// Windows versions as numbers, names, release ids and one-line descriptions, from the version record.
#pragma once

#include "platform/mfc/CString.h"
#include "platform/win32/VersionInfo.h"

// The suite's version code: 310 Windows 3.1, 400/410/490 the 9x line, 499 NT 4 and older, 500 2000,
// 510 XP, 520/521 XP 64-bit / Server 2003, major*100 + minor*10 (+1 for servers) for 6.x to 9.x,
// 1000 Windows 10, 1001 Server 2016, 1002 Server 2019, 1003 Windows 11, 1004 Server 2022; 0 unknown.
int GetWindowsVersionCode(DWORD platform, BYTE productType, DWORD major, DWORD minor, DWORD build);
// "Unknown Windows" for a code without a name.
CString GetWindowsVersionName(int code);
// The feature-release id of a Windows 10 build ("1507" to "21H2"); empty for any other build.
CString GetWindowsReleaseId(DWORD build);
// "major.minor.build".
CString GetVersionNumberText(const OSVERSIONINFOEXA& version);
// The major version of an NT platform, else 0.
DWORD GetNtMajorVersion(const OSVERSIONINFOEXA& version);
// "SP major.minor" below Windows 10, else "build n" with " (release id)" when the build has one.
CString GetServicePackText(const OSVERSIONINFOEXA& version);
// "name (major.minor service-pack text)", e.g. "Windows 10 (10.0 build 19044 (21H2))".
CString GetWindowsDescriptionEx(const OSVERSIONINFOEXA& version);

// The Internet Explorer version code from the registry value "Version" under HKEY_LOCAL_MACHINE
// "Software\Microsoft\Internet Explorer": 0, 471, 500, 550 or 600; 0 when the value is missing.
int GetInternetExplorerVersion();
namespace Vek::core
{
// The same code from the value's text.
int InternetExplorerVersionOf(const char* version);
} // namespace Vek::core
