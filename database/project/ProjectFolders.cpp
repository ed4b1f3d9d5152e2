#include "database/project/ProjectFolders.h"

namespace
{
// The kinds that may lie under the project root instead of the settings folder.
constexpr int kRedirectableKinds = 0x01F880FF;

struct SubFolder
{
    int kind;
    const char* name;
};
constexpr SubFolder kSubFolders[] = {
    {0x1, "/Database"},
    {0x2, "/DxfToVxf"},
    {0x4, "/GridData"},
    {0x8, "/LineData"},
    {0x10, "/Tide"},
    {0x20, "/Mapping"},
    {0x40, "/Support"},
    {0x80, "/Graphics"},
    {0x100, "/DtmData"},
    {0x200, "/Export"},
    {0x400, "/Import"},
    {0x800, "/LogFiles"},
    {0x1000, "/Results"},
    {0x2000, "/TEMP"},
    {0x4000, "/Database"},
    {0x8000, "/DxfToVxf"},
    {0x10000, "/Export/PRO"},
    {0x20000, "/Export/Donar"},
    {0x40000, "/Export/VMX"},
    {0x80000, "/Geoid"},
    {0x100000, "/Settings"},
    {0x200000, "/Settings/Display"},
    {0x400000, "/Settings/LogFile"},
    {0x800000, "/Settings/Export"},
    {0x1000000, "/Annotations"},
    {0x2000000, "/Recordings"},
    {0x4000000, "/Settings/VesselTypes"},
    {0x8000000, "/Tide/TideDefinition"},
    {0x10000000, "/Tide/TideData"},
    {0x20000000, "/Annotations/Icons"},
    {0x40000000, "/VNR"},
};
} // namespace

CString Vek::project::ProjectFolders::GetFolder(int kind, bool trailingBackslash) const
{
    return FolderOf(GetSettings(), kind, trailingBackslash);
}

CString Vek::project::ProjectFolders::GetSubFolderName(int kind)
{
    for (const SubFolder& folder : kSubFolders)
    {
        if (folder.kind == kind)
            return CString(folder.name);
    }
    return CString();
}

CString Vek::project::FolderOf(const ProjectSettingsData& data, int kind, bool trailingBackslash)
{
    const CString subFolder = ProjectFolders::GetSubFolderName(kind);
    if (subFolder.IsEmpty())
        return data.settingsFolder;
    const bool redirectable = (kind & kRedirectableKinds) == kind;
    const bool underSettings =
        !redirectable || data.projectRoot.IsEmpty() || (data.folderMask & kind) == kind;
    CString folder = (underSettings ? data.settingsFolder : data.projectRoot) + subFolder;
    if (trailingBackslash)
        folder += "/";
    return folder;
}
