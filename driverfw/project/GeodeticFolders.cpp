#include "driverfw/project/GeodeticFolders.h"

#include "driverfw/project/CProjectSettings.h"
#include "driverfw/settings/CVEKRegistry.h"
#include "driverfw/settings/DataFolders.h"

namespace
{
constexpr int kGeodeticProduct = 2;
constexpr int kGeodeticComponent = 1;
constexpr int kGeoidFolderKind = 0x80000;
constexpr int kTempFolderKind = 0x2000;

std::string WithoutSeparators(const CString& text)
{
    std::string result;
    for (const char c : std::string(text.GetString()))
        if (c != '\\' && c != '/')
            result += c;
    return result;
}
} // namespace

std::string Vek::project::GeodeticFolders::DataFolder(int kind) const
{
    std::string path;
    GetFolderPath(kind, path, false, false);
    return path;
}

std::optional<std::string> Vek::project::GeodeticFolders::ReadUserSetting(const char* valueName) const
{
    CVEKRegistry registry(kGeodeticProduct, kGeodeticComponent, HKEY_CURRENT_USER, false);
    CString value;
    if (!registry.ReadString(valueName, value))
        return std::nullopt;
    return std::string(value.GetString());
}

std::vector<std::string>
Vek::project::GeodeticFolders::ProjectGeoidFolders(const Vek::project::ProjectFolders& settings) const
{
    const Vek::project::ProjectSettingsData data = settings.GetSettings();
    const std::string subFolder = WithoutSeparators(ProjectFolders::GetSubFolderName(kGeoidFolderKind));
    std::vector<std::string> folders;
    if (!(data.folderMask & kGeoidFolderKind) && !data.projectRoot.IsEmpty())
        folders.push_back(std::string(data.projectRoot.GetString()) + "/" + subFolder);
    if (!data.settingsFolder.IsEmpty())
        folders.push_back(std::string(data.settingsFolder.GetString()) + "/" + subFolder);
    return folders;
}

std::vector<std::string> Vek::project::GeodeticFolders::CurrentProjectGeoidFolders() const
{
    const CProjectSettings settings(0, 0);
    return ProjectGeoidFolders(settings);
}

Vek::project::ProjectFolders*
Vek::project::GeodeticFolders::NewProjectSettings(const Vek::project::ProjectFolders* source) const
{
    return source ? new CProjectSettings(*source, 1, 0) : new CProjectSettings(1, 0);
}

void Vek::project::GeodeticFolders::DeleteProjectSettings(Vek::project::ProjectFolders* settings) const
{
    delete settings;
}

std::string
Vek::project::GeodeticFolders::ProjectTempFolder(const Vek::project::ProjectFolders& settings) const
{
    return std::string(settings.GetFolder(kTempFolderKind, false).GetString());
}

void Vek::project::InstallGeodeticFolders()
{
    static GeodeticFolders folders;
    Vek::classicgeo::SetGeodeticEnvironment(&folders);
}
