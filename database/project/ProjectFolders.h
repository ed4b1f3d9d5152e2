// The folders of a survey project as its settings give them: what the libraries below the driver framework
// ask of the project settings, which the framework keeps current with its watcher (CProjectSettings).
#pragma once

#include "database/project/ProjectSettingsData.h"
#include "platform/mfc/CString.h"

namespace Vek::project
{
class ProjectFolders
{
public:
    virtual ~ProjectFolders() = default;
    // A consistent copy of every value.
    virtual ProjectSettingsData GetSettings() const = 0;
    // The base (settings folder, or project root for a redirected kind) and the kind's sub-folder; the
    // settings folder alone for a kind without a sub-folder.
    virtual CString GetFolder(int kind, bool trailingBackslash) const;
    static CString GetSubFolderName(int kind);
};

// The folder of a kind under the given settings, as ProjectFolders::GetFolder.
CString FolderOf(const ProjectSettingsData& data, int kind, bool trailingBackslash);
} // namespace Vek::project
