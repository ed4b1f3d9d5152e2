#include "driverfw/project/CProjectSettings.h"

#include "core/files/PathTexts.h"
#include "core/log/VLog.h"
#include "driverfw/settings/CVEKRegistry.h"
#include "ipc/IpcEvent.h"
#include "platform/mfc/CFile.h"
#include "platform/mfc/NativePath.h"
#include "platform/win32/Registry.h"

#include <cstring>
#include <filesystem>

IMPLEMENT_DYNCREATE(CProjectSettings, CObject)

using Vek::project::ProjectSettingsData;

namespace
{
constexpr int32_t kMode1FolderMask = 0x0710A85B;
constexpr int32_t kDefaultFolderMask = static_cast<int32_t>(0xF9FFFFFFu);
constexpr const char* kProjectInfoFileName = "vek.project";

constexpr int32_t kDefaultRecordValues[Vek::project::kRecordValues] = {1, 0, 1,  0, 0, 1, 1, 0,
                                                                       0, 2, 24, 0, 0, 1, 0};

struct Bounds
{
    double low;
    double high;
};
constexpr Bounds kTimeBounds = {1136073600.0, 1136160000.0};
constexpr Bounds kRangeBounds[Vek::project::kRangeGroups][6] = {
    {{-25, 0}, {-2, 2}, {0, 1}, kTimeBounds, {0, 10}, {-5, 5}},
    {{0, 655}, {0, 10}, {0, 100}, kTimeBounds, {0, 10}, {-5, 5}},
    {{0, 655}, {0, 10}, {0, 100}, kTimeBounds, {0, 10}, {-5, 5}},
    {{0, 100}, {0, 1}, {0, 100}, kTimeBounds, {0, 10}, {-5, 5}},
    {{-128, 0}, {0, 1}, {-128, 0}, kTimeBounds, {-128, 0}, {-128, 127}},
};

CString ReadSettingsFilePath(int mode)
{
    CString path;
    if (mode == 1)
    {
        CVEKRegistry provider("Project", 3, 0, HKEY_CURRENT_USER, false);
        provider.GetString("Last Project", path, "");
    }
    else
    {
        CVEKRegistry provider(0, 0, HKEY_CURRENT_USER, false);
        provider.GetString("ProjectSettingsFile 9", path, "");
    }
    return path;
}
} // namespace

CProjectSettings::CProjectSettings() : CProjectSettings(1, 0) {}

CProjectSettings::CProjectSettings(int watch, int mode) : m_mode(mode)
{
    ResetData(m_data, false);
    m_settingsFilePath = ReadSettingsFilePath(mode);
    Reload();
    StartWatcher(watch);
}

CProjectSettings::CProjectSettings(const Vek::project::ProjectFolders& source, int watch, int mode)
    : m_mode(mode)
{
    m_data = source.GetSettings();
    StartWatcher(watch);
}

CProjectSettings::~CProjectSettings()
{
    StopWatcher();
}

ProjectSettingsData CProjectSettings::GetSettings() const
{
    std::shared_lock lock(m_dataLock);
    return m_data;
}

CString CProjectSettings::GetFolder(int kind, bool trailingBackslash) const
{
    std::shared_lock lock(m_dataLock);
    return Vek::project::FolderOf(m_data, kind, trailingBackslash);
}

CString CProjectSettings::GetProjectFolder() const
{
    std::shared_lock lock(m_dataLock);
    return m_data.projectRoot;
}

CString CProjectSettings::GetSettingsFolder() const
{
    std::shared_lock lock(m_dataLock);
    return m_data.settingsFolder;
}

CString CProjectSettings::GetDatabaseFolder(bool trailingBackslash) const
{
    return GetFolder(0x1, trailingBackslash);
}

void CProjectSettings::ResetSettings(bool keepRecord)
{
    std::unique_lock lock(m_dataLock);
    ResetData(m_data, keepRecord);
}

void CProjectSettings::ResetData(ProjectSettingsData& data, bool keepRecord) const
{
    data.settingsFolder.Empty();
    data.projectName.Empty();
    data.geodeticDatabaseFileName.Empty();
    data.crsText.Empty();
    data.projectId.fill(0);
    if (!keepRecord)
    {
        data.folderMask = m_mode == 1 ? kMode1FolderMask : kDefaultFolderMask;
        data.projectRoot.Empty();
        data.secondRoot.Empty();
        data.user.Empty();
        data.jobNumber.Empty();
        std::memset(&data.record, 0, sizeof data.record);
        std::copy(std::begin(kDefaultRecordValues), std::end(kDefaultRecordValues),
                  data.record.values.begin());
        for (int group = 0; group < Vek::project::kRangeGroups; ++group)
        {
            for (int entry = 0; entry < 6; ++entry)
            {
                auto& range = data.record.ranges[group * Vek::project::kRangeEntriesPerGroup + entry];
                range.low = kRangeBounds[group][entry].low;
                range.high = kRangeBounds[group][entry].high;
            }
        }
    }
    data.loadStatus = 1;
}

int CProjectSettings::Reload(const std::optional<CString>& path)
{
    // No project on this machine is the common case of a start: failed here, without the exception whose
    // first throw in a process searches the unwind tables of the whole program.
    const CString file = path ? *path : m_settingsFilePath;
    std::error_code missing;
    if (file.IsEmpty() || !std::filesystem::exists(Vek::platform::NativePath(file), missing))
        return 0;
    try
    {
        return Load(path);
    }
    catch (const CFileException&)
    {
    }
    catch (const CArchiveException&)
    {
    }
    return 0;
}

int CProjectSettings::Load(const std::optional<CString>& path)
{
    const CString file = path ? *path : m_settingsFilePath;
    ProjectSettingsData data;
    ResetData(data, false);
    data.settingsFolder = PathFolder(file, true);
    data.projectName = PathFileName(data.settingsFolder, true);

    CFile settingsFile;
    CFileException error;
    if (!settingsFile.Open(file, CFile::modeRead | CFile::shareDenyWrite, &error))
        throw error;
    CArchive archive(&settingsFile, CArchive::load, 4096);
    archive.m_strFileName = settingsFile.GetFilePath();
    try
    {
        SerializeSettings(archive, data);
    }
    catch (const CArchiveException&)
    {
        archive.Abort();
        settingsFile.Abort();
        throw;
    }

    const CString infoPath = data.settingsFolder + "/" + kProjectInfoFileName;
    if (!ReadProjectInfoInto(infoPath, data) && m_mode == 0)
    {
        std::error_code missing;
        if (!std::filesystem::exists(Vek::platform::NativePath(infoPath), missing) &&
            !WriteProjectInfoFrom(infoPath, data))
            VLog::Log(VLog::Warning, "CProjectSettings::Load: cannot write %s", infoPath.GetString());
    }
    archive.Close();
    settingsFile.Close();

    std::unique_lock lock(m_dataLock);
    m_data = std::move(data);
    return 1;
}
