// Finding the grid, shift and geoid files that definitions name by file name alone in the suite's data
// folders (kinds 25, 23 and 22, in that order) and in the current project.
//
// Names are reduced to their last path element first, so a definition's name never leads out of the
// folder it is looked up in. A file is only ever found at a full path inside one of those folders: there
// is no second try of the bare name against the process's current folder. Paths are written with '/'.
#pragma once

#include "platform/mfc/CString.h"

namespace Vek::project
{
class ProjectFolders;
} // namespace Vek::project

// The part after the last separator ('\' or '/'); with strip, without the extension when the last dot
// lies after the start of the name.
CString ExtractFileName(const CString& path, bool strip);
// The full path of the file in the first data folder that holds it, else the bare file name. The
// sub-folder defaults to GetShiftFolderName of the name; backslashes are removed from it.
CString FindFileInDataFolders(const CString& fileName, const CString& subFolder);
// "NadCon" for the extensions las and los (any case), else "Shift".
CString GetShiftFolderName(const CString& fileName);
// The full path of a shift file in the data folders, or "" when it is in none; an empty name stays empty.
CString LocateShiftFile(const CString& fileName);
// As FindFileInDataFolders with the sub-folder "Geoid" by default; a name ending in "dll" or "DLL" is a
// model library loaded by name and comes back unchanged without a search.
CString LocateGeodeticFile(const CString& fileName, const CString& subFolder);
// LocateGeodeticFile when it finds the file, else the project's geoid folders; "" when not found.
CString LocateProjectGeodeticFile(const CString& fileName, const Vek::project::ProjectFolders* settings);
// As LocateProjectGeodeticFile with the settings of the current project, read for this look-up only.
CString LocateCurrentProjectGeodeticFile(const CString& fileName);
// The registry values "ProjectGeoidFileExt" and "ProjectShiftFileExt", or "vgfvom" and "vgfhom".
CString GetProjectGeoidFileExt();
CString GetProjectShiftFileExt();

namespace Vek::classicgeo
{
// True when the path names an existing regular file.
bool IsExistingFile(const CString& path);
} // namespace Vek::classicgeo
