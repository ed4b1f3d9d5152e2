// Facts about installed products kept in the registry: library folders, install folders, release versions.
#pragma once

#include "platform/mfc/CString.h"
#include "platform/win32/Registry.h"

#include <array>
#include <string>

// Up to four numbers read from the start of text, each after one separator character: "9.5" gives
// 9, 5, 0, 0 and "Settings" 0, 0, 0, 0. Reading stops at the first thing that is not a number.
std::array<int, 4> ParseVersionNumber(const std::string& text);

// A version as written (a registry sub-key name) with its numbers; ordered by the numbers alone.
struct VersionNumber
{
    explicit VersionNumber(std::string versionText)
        : text(std::move(versionText)), parts(ParseVersionNumber(text))
    {
    }

    std::string text;
    std::array<int, 4> parts;

    friend bool operator<(const VersionNumber& a, const VersionNumber& b) { return a.parts < b.parts; }
};

// The data ("VEK_TOBRIN2_DATA") and program ("VEK_TOBRIN2_PATH") folders of product 9. Reads try the
// current user, then the local machine and its 32-bit view; a failed read leaves value unchanged.
bool ReadTobrinDataFolderFromMachine(CString& value);
bool ReadTobrinDataFolder(CString& value);
bool ReadTobrinProgramFolder(CString& value);
// Written to the local machine, then to the current user; the current user's result counts first.
bool WriteTobrinDataFolder(const CString& value);
bool WriteTobrinProgramFolder(const CString& value);

// "InstallDir" of the highest installed version v with minVersion <= v < maxVersion (an empty bound
// does not limit); empty when there is none. Only product 10 is known; any other raises an error.
std::string GetInstallDir(const int& product, const std::string& minVersion, const std::string& maxVersion);

// A text (at most 259 bytes) or 32-bit value of root\subKey; false when the key or value cannot be read.
bool ReadRegistryString(HKEY root, const CString& subKey, const CString& name, CString& value);
bool ReadRegistryDword(HKEY root, const CString& subKey, const CString& name, DWORD* value);

namespace Vek::driverfw
{
// "product.file" with "0000.00.00.0" for an empty file version; empty when the product version is.
CString FormatReleaseVersion(const std::string& productVersion, const std::string& fileVersion);
} // namespace Vek::driverfw
