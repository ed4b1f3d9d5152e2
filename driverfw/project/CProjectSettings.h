// The settings of the survey project that is currently open, reloaded when another process announces a
// change through the named event "Console_Global_Settings".
#pragma once

#include "database/project/ProjectFolders.h"
#include "database/project/ProjectSettingsData.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <thread>

class CIpcEvent;

class CProjectSettings : public CObject, public Vek::project::ProjectFolders
{
    DECLARE_DYNCREATE(CProjectSettings)

public:
    // Watching, mode 0.
    CProjectSettings();
    // Mode 1 finds the settings file through the value "Last Project" of product 3's "Project" key, any
    // other mode through "ProjectSettingsFile 9" of the product-less key; then loads it and, with watch
    // non-zero, starts the watcher.
    CProjectSettings(int watch, int mode);
    // Copies the source's values but not its file path; reloads nothing.
    CProjectSettings(const Vek::project::ProjectFolders& source, int watch, int mode);
    CProjectSettings(const CProjectSettings&) = delete;
    CProjectSettings& operator=(const CProjectSettings&) = delete;
    // Stops the watcher and waits for it to end.
    ~CProjectSettings() override;

    CString GetFolder(int kind, bool trailingBackslash) const override;
    CString GetProjectFolder() const;
    CString GetSettingsFolder() const;
    CString GetDatabaseFolder(bool trailingBackslash) const;
    // A consistent copy of every value, also while the watcher reloads.
    Vek::project::ProjectSettingsData GetSettings() const override;

    // Loads and catches every file and archive error; non-zero on success. A failed load keeps the
    // values of the last good one.
    int Reload(const std::optional<CString>& path = std::nullopt);
    // Reads the file (the stored path when none is given), then the project information file beside it;
    // file and archive errors propagate. The values change only when the whole file was read.
    int Load(const std::optional<CString>& path = std::nullopt);
    void ResetSettings(bool keepRecord);
    // Reads (or writes) the project settings file's rows into data. Throws CArchiveException with
    // badSchema for a version outside 8 to 11 and badIndex for a record value out of its range.
    static void SerializeSettings(CArchive& archive, Vek::project::ProjectSettingsData& data);
    void StartWatcher(int watch);

    // False when no project information file exists at the path or it cannot be read; copies each item
    // that has a value.
    bool ReadProjectInfo(const CString& path);
    bool WriteProjectInfo(const CString& path);

private:
    friend UINT ProjectSettingsWatcherProc(CProjectSettings* settings);

    void ResetData(Vek::project::ProjectSettingsData& data, bool keepRecord) const;
    bool ReadProjectInfoInto(const CString& path, Vek::project::ProjectSettingsData& data) const;
    bool WriteProjectInfoFrom(const CString& path, const Vek::project::ProjectSettingsData& data) const;
    // Waits up to milliseconds; true when the watcher is asked to stop.
    bool WaitForStop(int milliseconds);
    void StopWatcher();

    int m_mode = 0;
    CString m_settingsFilePath;

    mutable std::shared_mutex m_dataLock;
    Vek::project::ProjectSettingsData m_data;

    std::unique_ptr<CIpcEvent> m_changedEvent;
    std::mutex m_stopLock;
    std::condition_variable m_stopSignal;
    bool m_stopRequested = false;
    // Read by the watcher's wait on the shared event, which a stop wakes without setting it.
    std::atomic<bool> m_stopping{false};
    std::thread m_watcher;
};

// The body of the watcher thread of settings.
UINT ProjectSettingsWatcherProc(CProjectSettings* settings);
