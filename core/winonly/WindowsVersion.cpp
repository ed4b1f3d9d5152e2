/*
 * Turns the numbers of a Windows version record into a single code, and that code or the build
 * number into text through two lookup tables. GetWindowsDescriptionEx runs the whole path: code,
 * then name, then service pack or build text. The Internet Explorer part stands apart: it reads a
 * registry string and hands it to a parser that needs no registry. Unknown input ends in 0, an
 * empty string or a fallback name rather than in an error.
 */
#include "core/winonly/WindowsVersion.h"

#include "platform/win32/Registry.h"

#include <cstdio>

namespace
{
struct Name
{
    int code;
    const char* name;
};

constexpr Name kNames[] = {
    {310, "Windows 3.1"},
    {400, "Windows 95"},
    {410, "Windows 98"},
    {490, "Windows ME"},
    {499, "Windows NT"},
    {500, "Windows 2000"},
    {510, "Windows XP"},
    {520, "Windows XP 64-Bit"},
    {521, "Windows Server 2003"},
    {522, "Windows Server 2003 R2"},
    {600, "Windows Vista"},
    {601, "Windows Server 2008"},
    {610, "Windows 7"},
    {611, "Windows Server 2008 R2"},
    {620, "Windows 8"},
    {621, "Windows Server 2012"},
    {630, "Windows 8.1"},
    {631, "Windows Server 2012 R2"},
    {1000, "Windows 10"},
    {1001, "Windows Server 2016"},
    {1002, "Windows Server 2019"},
    {1003, "Windows 11"},
    {1004, "Windows Server 2022"},
};

struct Release
{
    DWORD build;
    const char* id;
};

// Looked up by exact build: 18363 gives 1909, while 18364 gives an empty id.
constexpr Release kReleases[] = {
    {10240, "1507"}, {10586, "1511"}, {14393, "1607"}, {15063, "1703"}, {16299, "1709"},
    {17134, "1803"}, {17763, "1809"}, {18362, "1903"}, {18363, "1909"}, {19041, "2004"},
    {19042, "20H2"}, {19043, "21H1"}, {19044, "21H2"},
};
} // namespace

int GetWindowsVersionCode(DWORD platform, BYTE productType, DWORD major, DWORD minor, DWORD build)
{
    switch (platform)
    {
    case VER_PLATFORM_WIN32s:
        return 310;
    case VER_PLATFORM_WIN32_WINDOWS:
        if (major != 4)
            return 0;
        return minor == 0 ? 400 : minor == 10 ? 410 : minor == 90 ? 490 : 0;
    case VER_PLATFORM_WIN32_NT:
        if (major <= 4)
            return 499;
        if (major == 5)
        {
            // 5.0 gives 500 and 5.1 gives 510, whatever the product type.
            if (minor == 0 || minor == 1)
                return 500 + static_cast<int>(minor) * 10;
            if (minor == 2)
                return productType == VER_NT_WORKSTATION ? 520 : productType == VER_NT_SERVER ? 521 : 0;
            return 0;
        }
        // A server shares its version numbers with a workstation release, so the added 1 tells
        // them apart: 6.1 gives 610 for a workstation and 611 otherwise.
        if (major <= 9)
            return static_cast<int>(major * 100 + minor * 10) + (productType != VER_NT_WORKSTATION ? 1 : 0);
        // From major 10 on the minor number is ignored and the build decides: workstation build
        // 19044 gives 1000 and 22631 gives 1003, server build 17763 gives 1002.
        if (productType == VER_NT_WORKSTATION)
            return build < 22000 ? 1000 : 1003;
        return build < 17763 ? 1001 : build < 20348 ? 1002 : 1004;
    default:
        return 0;
    }
}

CString GetWindowsVersionName(int code)
{
    for (const Name& entry : kNames)
        if (entry.code == code)
            return CString(entry.name);
    return CString("Unknown Windows");
}

CString GetWindowsReleaseId(DWORD build)
{
    for (const Release& entry : kReleases)
        if (entry.build == build)
            return CString(entry.id);
    return CString();
}

CString GetVersionNumberText(const OSVERSIONINFOEXA& version)
{
    CString text;
    text.Format("%u.%u.%u", version.dwMajorVersion, version.dwMinorVersion, version.dwBuildNumber);
    return text;
}

DWORD GetNtMajorVersion(const OSVERSIONINFOEXA& version)
{
    return version.dwPlatformId == VER_PLATFORM_WIN32_NT ? version.dwMajorVersion : 0;
}

CString GetServicePackText(const OSVERSIONINFOEXA& version)
{
    CString text;
    if (version.dwMajorVersion < 10)
    {
        text.Format("SP %d.%d", version.wServicePackMajor, version.wServicePackMinor);
        return text;
    }
    text.Format("build %d", static_cast<int>(version.dwBuildNumber));
    // Builds missing from the table show the number alone, as in build 22631.
    if (const CString release = GetWindowsReleaseId(version.dwBuildNumber); !release.IsEmpty())
        text.AppendFormat(" (%s)", release.GetString());
    return text;
}

CString GetWindowsDescriptionEx(const OSVERSIONINFOEXA& version)
{
    const int code = GetWindowsVersionCode(version.dwPlatformId, version.wProductType, version.dwMajorVersion,
                                           version.dwMinorVersion, version.dwBuildNumber);
    CString text;
    // The temporary strings behind the GetString pointers live until the end of this full
    // expression, so Format can read them.
    text.Format("%s (%d.%d %s)", GetWindowsVersionName(code).GetString(),
                static_cast<int>(version.dwMajorVersion), static_cast<int>(version.dwMinorVersion),
                GetServicePackText(version).GetString());
    return text;
}

int Vek::core::InternetExplorerVersionOf(const char* version)
{
    int major = 0, minor = 0;
    // Both numbers are needed: 4.72.3110 yields 4 and 72 and so 471, while a lone 6 gives 0.
    if (!version || std::sscanf(version, "%d.%d", &major, &minor) != 2)
        return 0;
    if (major == 4)
        return minor <= 70 ? 0 : 471;
    if (major == 5)
        return minor < 55 ? 500 : 550;
    return major >= 6 && major <= 8 ? 600 : 0;
}

int GetInternetExplorerVersion()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Internet Explorer", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return 0;
    char text[101] = {};
    // One byte less than the zeroed buffer, so the text stays terminated even if the stored value
    // has no terminator. A longer value makes the query fail, which gives 0.
    DWORD size = 100;
    const LSTATUS status =
        RegQueryValueExA(key, "Version", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS ? Vek::core::InternetExplorerVersionOf(text) : 0;
}
