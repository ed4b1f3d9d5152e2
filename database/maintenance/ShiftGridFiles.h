// What the definition maintenance asks of the classic geodesy about the grid files of a datum shift; the
// classic geodesy installs its implementation.
#pragma once

#include "platform/mfc/CString.h"

namespace Vek::project
{
class ProjectFolders;
} // namespace Vek::project

namespace Vek::database
{
class IShiftGridFiles
{
public:
    virtual ~IShiftGridFiles() = default;
    // The shift's method kind (-1 when there is no such shift) and its grid file names; the count of names,
    // -1 for an unknown shift.
    virtual int GetShiftGridFiles(int shiftId, int& kind, CString& file1, CString& file2) = 0;
    // 0 when the files were found, 32 for an unknown shift, 512 for a missing file; message is filled when
    // report is set.
    virtual int VerifyShiftGridFiles(int shiftId, int kind, CString file1, CString file2,
                                     Vek::project::ProjectFolders* settings, CString& message,
                                     int report) = 0;
};

// Returns the previous one; null uninstalls.
IShiftGridFiles* SetShiftGridFiles(IShiftGridFiles* geodesy);
} // namespace Vek::database
