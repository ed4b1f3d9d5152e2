/*
 * Tries the folder of the program first and then the install folder one level up, asking the file
 * system each time.
 */
#include "core/system/ProgramFilePath.h"

#include "core/system/SystemInformation.h"

#include <filesystem>
#include <system_error>

CString GetProgramFilePath(const char* name, const char* installFolder)
{
    const CString beside = GetProgramPath(true) + name;
    std::error_code error;
    // With the error_code overload a failed check counts as not found instead of throwing.
    if (std::filesystem::exists(beside.GetString(), error))
        return beside;
    // GetProgramPath(true) ends with '/', so "/usr/bin/" and "lib/vek" give "/usr/bin/../lib/vek/"
    // plus name.
    const CString installed = GetProgramPath(true) + "../" + installFolder + "/" + name;
    return std::filesystem::exists(installed.GetString(), error) ? installed : beside;
}
