#include "classicgeo/files/GeodeticFileLookup.h"

#include "classicgeo/files/GeodeticEnvironment.h"
#include "core/files/PathTexts.h"

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace
{
constexpr int kDataFolderKinds[] = {25, 23, 22};
constexpr std::size_t kMaxSettingLength = 260;

std::string WithoutBackslashes(const CString& text)
{
    std::string result;
    for (const char c : std::string(text.GetString()))
        if (c != '\\')
            result += c;
    return result;
}

// A folder that cannot be had is skipped: joined as it comes, it would name a path from the root.
CString SearchDataFolders(const CString& name, const std::string& subFolder)
{
    if (const Vek::classicgeo::GeodeticEnvironment* environment = Vek::classicgeo::GetGeodeticEnvironment())
        for (const int kind : kDataFolderKinds)
        {
            const std::string folder = environment->DataFolder(kind);
            if (folder.empty())
                continue;
            const CString path((folder + "/" + subFolder + "/" + name.GetString()).c_str());
            if (Vek::classicgeo::IsExistingFile(path))
                return path;
        }
    return name;
}

bool EndsWith(const CString& text, const char* tail)
{
    const std::string s = text.GetString();
    const std::string t = tail;
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

CString UserSetting(const char* valueName, const char* fallback)
{
    if (const Vek::classicgeo::GeodeticEnvironment* environment = Vek::classicgeo::GetGeodeticEnvironment())
        if (const auto value = environment->ReadUserSetting(valueName))
            return CString(value->substr(0, kMaxSettingLength).c_str());
    return CString(fallback);
}
// The data folders first, then the project's geoid folders, asked for only when the data folders lack it.
CString SearchProjectFolders(const CString& fileName,
                             const std::function<std::vector<std::string>()>& folders)
{
    const CString name = ExtractFileName(fileName, false);
    if (name.IsEmpty())
        return name;
    const CString found = LocateGeodeticFile(name, CString());
    if (found != name && Vek::classicgeo::IsExistingFile(found))
        return found;
    for (const std::string& folder : folders())
    {
        const CString path((folder + "/" + name.GetString()).c_str());
        if (Vek::classicgeo::IsExistingFile(path))
            return path;
    }
    return CString();
}
} // namespace

bool Vek::classicgeo::IsExistingFile(const CString& path)
{
    std::error_code error;
    return !path.IsEmpty() && std::filesystem::is_regular_file(path.GetString(), error);
}

CString ExtractFileName(const CString& path, bool strip)
{
    CString name = PathFileName(path, false);
    if (strip)
    {
        const int dot = name.ReverseFind('.');
        if (dot > 0)
            name = name.Left(dot);
    }
    return name;
}

CString GetShiftFolderName(const CString& fileName)
{
    const CString extension = PathExtension(fileName, false);
    if (extension.GetLength() > 2 &&
        (extension.CompareNoCase("las") == 0 || extension.CompareNoCase("los") == 0))
        return "NadCon";
    return "Shift";
}

CString FindFileInDataFolders(const CString& fileName, const CString& subFolder)
{
    const CString name = ExtractFileName(fileName, false);
    if (name.IsEmpty())
        return name;
    return SearchDataFolders(name,
                             WithoutBackslashes(subFolder.IsEmpty() ? GetShiftFolderName(name) : subFolder));
}

CString LocateShiftFile(const CString& fileName)
{
    const CString name = ExtractFileName(fileName, false);
    if (name.IsEmpty())
        return name;
    const CString path = FindFileInDataFolders(name, CString());
    return path != name ? path : CString();
}

CString LocateGeodeticFile(const CString& fileName, const CString& subFolder)
{
    const CString name = ExtractFileName(fileName, false);
    if (name.IsEmpty() || EndsWith(name, "dll") || EndsWith(name, "DLL"))
        return name;
    return SearchDataFolders(name, WithoutBackslashes(subFolder.IsEmpty() ? CString("Geoid") : subFolder));
}

CString LocateProjectGeodeticFile(const CString& fileName, const Vek::project::ProjectFolders* settings)
{
    const Vek::classicgeo::GeodeticEnvironment* environment = Vek::classicgeo::GetGeodeticEnvironment();
    return SearchProjectFolders(fileName,
                                [&]
                                {
                                    return settings && environment
                                               ? environment->ProjectGeoidFolders(*settings)
                                               : std::vector<std::string>();
                                });
}

CString LocateCurrentProjectGeodeticFile(const CString& fileName)
{
    const Vek::classicgeo::GeodeticEnvironment* environment = Vek::classicgeo::GetGeodeticEnvironment();
    return SearchProjectFolders(
        fileName,
        [&] { return environment ? environment->CurrentProjectGeoidFolders() : std::vector<std::string>(); });
}

CString GetProjectGeoidFileExt()
{
    return UserSetting("ProjectGeoidFileExt", "vgfvom");
}

CString GetProjectShiftFileExt()
{
    return UserSetting("ProjectShiftFileExt", "vgfhom");
}
