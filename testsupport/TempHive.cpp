#include "testsupport/TempHive.h"

namespace Vek::TestSupport
{
TempHive::TempHive()
    : m_directory("VEK_REGISTRY_DIR", m_folder.path().string()),
      m_userFile("VEK_REGISTRY_USER_FILE", std::nullopt),
      m_machineFile("VEK_REGISTRY_MACHINE_FILE", std::nullopt)
{
}
} // namespace Vek::TestSupport
