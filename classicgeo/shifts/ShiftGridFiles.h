// The grid files a shift definition needs: their names, their paths in the data folders and the check that
// they are present, with the message that reports missing files.
#pragma once

#include "platform/mfc/CString.h"

namespace Vek::project
{
class ProjectFolders;
} // namespace Vek::project

// Methods 4, 5 and 8 (RDNAPTRANS), 6 (OSTN02) and 16 (OSTN15) use two fixed files: 2, else 0.
int GetFixedShiftGridFiles(int method, CString& file1, CString& file2);
// The files named after a definition's file name: NADCON and HARN F.las and F.los, NTv2 F with ".gsb"
// unless it holds one, grid shifts FE.bin and FN.bin; the count, 0 for other methods.
int DeriveShiftGridFiles(int method, const CString& fileName, CString& file1, CString& file2);
// The method (-1 for an unknown id) and file names of a definition; -1 for an unknown id, else the count.
int GetShiftGridFiles(int shiftId, int& method, CString& file1, CString& file2);
// 0 when every named file is in the data folders or the id is not positive, 0x20 for method -1, 0x200
// when a file is missing. With report set the message tells what is missing; report 1 also logs it.
int VerifyShiftGridFiles(int shiftId, int method, const CString& file1, const CString& file2,
                         const Vek::project::ProjectFolders* settings, CString& message, int report);

// "" when no definition has the id.
CString GetShiftName(int shiftId);
CString GetShiftFileName(int shiftId);
// The definition's name for a prime meridian or with useShiftName, else the method's name.
CString GetShiftOrMeridianName(int shiftId, int method, bool useShiftName);

// Data folder paths (the bare file name when the file is in no data folder) of the grids a shift opens.
CString GetNadConLatitudeFilePath(const CString& baseName);
CString GetNadConLongitudeFilePath(const CString& baseName);
CString GetNTv2FilePath(const CString& fileName);
CString GetShiftBinFilePath(const CString& fileName);

bool NadConFilesExist(const CString& baseName);
bool NTv2FileExists(const CString& fileName);
bool EastNorthFilesExist(const CString& baseName);
bool EastNorthFilePairExists(const CString& eastName, const CString& northName);

namespace Vek::classicgeo
{
// Connects the definition maintenance's datum-shift file check to the functions above.
void InstallShiftGridFiles();
} // namespace Vek::classicgeo
