/*
 * Turns a shift definition into the grid files it needs, and checks that they can be found.
 * GetShiftGridFiles looks the id up, tries the fixed names, then names derived from the
 * definition's file name, then that name as it stands; VerifyShiftGridFiles takes the method and
 * names so found and reports what is absent. The path functions share GridPath, which drops
 * folders and completes the extension before searching. An adapter class offers the first two
 * functions to the database code through its interface.
 */
#include "classicgeo/shifts/ShiftGridFiles.h"

#include "classicgeo/files/GeodeticFileLookup.h"
#include "classicgeo/files/GeodeticSetupTexts.h"
#include "classicgeo/shifts/ShiftList.h"
#include "core/log/VLog.h"
#include "core/text/TextCharacters.h"
#include "database/maintenance/ShiftGridFiles.h"

namespace
{
constexpr int kMeridianMethod = 8900;
constexpr int kInvalidShift = 0x20;
constexpr int kMissingFile = 0x200;
constexpr int kWarning = 1;

CString WithExtensionUnlessHeld(const CString& name, const char* extension)
{
    // The extension counts wherever it occurs in the name, in either case, so a name such as
    // "a.GSB" is not extended again.
    return FindNoCase(name, extension) >= 0 ? name : name + extension;
}

// The name without folders, with the extension unless held; looked up in the sub-folder.
CString GridPath(const CString& fileName, bool stripExtension, const char* extension, const char* subFolder)
{
    return FindFileInDataFolders(
        WithExtensionUnlessHeld(ExtractFileName(fileName, stripExtension), extension), subFolder);
}

bool Exists(const CString& path)
{
    return Vek::classicgeo::IsExistingFile(path);
}

class ShiftGridFilesOfTheClassicGeodesy : public Vek::database::IShiftGridFiles
{
public:
    int GetShiftGridFiles(int shiftId, int& kind, CString& file1, CString& file2) override
    {
        // The leading :: is needed: without it the name would find this member, not the free
        // function.
        return ::GetShiftGridFiles(shiftId, kind, file1, file2);
    }
    int VerifyShiftGridFiles(int shiftId, int kind, CString file1, CString file2,
                             Vek::project::ProjectFolders* settings, CString& message, int report) override
    {
        return ::VerifyShiftGridFiles(shiftId, kind, file1, file2, settings, message, report);
    }
};
} // namespace

int GetFixedShiftGridFiles(int method, CString& file1, CString& file2)
{
    switch (method)
    {
    case 4:
    case 5:
    case 8:
        file1 = "RDNAPTRANSX2C.grd";
        file2 = "RDNAPTRANSY2C.grd";
        return 2;
    case 6:
        file1 = "OSTN02E.BIN";
        file2 = "OSTN02N.BIN";
        return 2;
    case 16:
        file1 = "OSTN15E.BIN";
        file2 = "OSTN15N.BIN";
        return 2;
    default:
        return 0;
    }
}

int DeriveShiftGridFiles(int method, const CString& fileName, CString& file1, CString& file2)
{
    switch (method)
    {
    case 2:
    case 3:
        file1 = fileName + ".las";
        file2 = fileName + ".los";
        return 2;
    case 12:
        file1 = WithExtensionUnlessHeld(fileName, ".gsb");
        return 1;
    case 13:
    case 15:
        // For the file name "BD72LB72" this gives "BD72LB72E.bin" and "BD72LB72N.bin".
        file1 = fileName + "E.bin";
        file2 = fileName + "N.bin";
        return 2;
    default:
        return 0;
    }
}

int GetShiftGridFiles(int shiftId, int& method, CString& file1, CString& file2)
{
    // The outputs are reset first, so an unknown id leaves -1 and two empty names rather than the
    // caller's old values.
    method = -1;
    file1.Empty();
    file2.Empty();
    CShiftList list;
    const CShiftInfo* info = list.Find(shiftId);
    if (!info)
        return -1;
    method = info->method;
    // The fixed names win: for these methods the definition's own file name is not looked at.
    if (const int count = GetFixedShiftGridFiles(method, file1, file2); count > 0)
        return count;
    if (method == kMeridianMethod || info->fileName.IsEmpty())
        return 0;
    if (const int count = DeriveShiftGridFiles(method, info->fileName, file1, file2); count > 0)
        return count;
    // A method with no naming rule, such as 14, uses the definition's file name unchanged as its
    // one file.
    file1 = info->fileName;
    return 1;
}

int VerifyShiftGridFiles(int shiftId, int method, const CString& file1, const CString& file2,
                         const Vek::project::ProjectFolders*, CString& message, int report)
{
    // Returns before message is cleared, so the caller's text is kept for such ids.
    if (shiftId <= 0)
        return 0;
    message.Empty();
    int status = 0;
    if (method == -1)
    {
        status = kInvalidShift;
        if (report)
            message += GetGeodeticSetupText(43024) + "\n";
    }
    else if (!file2.IsEmpty())
    {
        // One missing file of the pair is enough, and the message then names both.
        if (LocateShiftFile(file1).IsEmpty() || LocateShiftFile(file2).IsEmpty())
        {
            status = kMissingFile;
            if (report)
            {
                CString line;
                line.Format(GetGeodeticSetupText(43005), GetShiftMethodName(method).GetString(),
                            ExtractFileName(file1, false).GetString(),
                            ExtractFileName(file2, false).GetString());
                message += line + "\n";
            }
        }
    }
    else if (!file1.IsEmpty() && LocateShiftFile(file1).IsEmpty())
    {
        status = kMissingFile;
        if (report)
        {
            CString line;
            line.Format(GetGeodeticSetupText(43004), ExtractFileName(file1, false).GetString());
            message += line + "\n";
        }
    }
    // The closing text follows only a message already begun, so it never appears when report is 0.
    if (!message.IsEmpty())
        message += "\n" + GetGeodeticSetupText(43000);
    if (report == 1 && !message.IsEmpty())
        VLog::LogWithFlags(1, kWarning, "%s", message.GetString());
    return status;
}

CString GetShiftName(int shiftId)
{
    CShiftList list;
    const CShiftInfo* info = list.Find(shiftId);
    // Returns a copy, since info points into the list, which ends with this call.
    return info ? info->name : CString();
}

CString GetShiftFileName(int shiftId)
{
    CShiftList list;
    const CShiftInfo* info = list.Find(shiftId);
    return info ? info->fileName : CString();
}

CString GetShiftOrMeridianName(int shiftId, int method, bool useShiftName)
{
    return method == kMeridianMethod || useShiftName ? GetShiftName(shiftId) : GetShiftMethodName(method);
}

CString GetNadConLatitudeFilePath(const CString& baseName)
{
    // The extension is stripped first so that one base name serves both files: "north.las" yields
    // "north.las" here and "north.los" for the longitudes.
    return GridPath(baseName, true, ".las", "NadCon");
}

CString GetNadConLongitudeFilePath(const CString& baseName)
{
    return GridPath(baseName, true, ".los", "NadCon");
}

CString GetNTv2FilePath(const CString& fileName)
{
    return GridPath(fileName, false, ".gsb", "Shift");
}

CString GetShiftBinFilePath(const CString& fileName)
{
    return GridPath(fileName, false, ".bin", "Shift");
}

bool NadConFilesExist(const CString& baseName)
{
    return Exists(GetNadConLatitudeFilePath(baseName)) && Exists(GetNadConLongitudeFilePath(baseName));
}

bool NTv2FileExists(const CString& fileName)
{
    return Exists(GetNTv2FilePath(fileName));
}

bool EastNorthFilesExist(const CString& baseName)
{
    // An empty base name is refused, as it would otherwise search for files called just "E" and
    // "N".
    return !baseName.IsEmpty() && EastNorthFilePairExists(baseName + "E", baseName + "N");
}

bool EastNorthFilePairExists(const CString& eastName, const CString& northName)
{
    return Exists(GetShiftBinFilePath(eastName)) && Exists(GetShiftBinFilePath(northName));
}

void Vek::classicgeo::InstallShiftGridFiles()
{
    // Static because the database side is given its address, which must stay valid after this
    // call.
    static ShiftGridFilesOfTheClassicGeodesy files;
    Vek::database::SetShiftGridFiles(&files);
}
