// Registry hives of our own in a fresh temporary folder for one test: VEK_REGISTRY_DIR names the folder
// and the single-file overrides are cleared, all put back afterwards.
#pragma once

#include "testsupport/Environment.h"
#include "testsupport/TempFolder.h"

#include <string>

namespace Vek::TestSupport
{
class TempHive
{
public:
    TempHive();

    // The folder that holds the hive files; tests may put other files and folders beside them.
    const TempFolder& folder() const { return m_folder; }

private:
    TempFolder m_folder;
    ScopedEnvironment m_directory;
    ScopedEnvironment m_userFile;
    ScopedEnvironment m_machineFile;
};
} // namespace Vek::TestSupport
