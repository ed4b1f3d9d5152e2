#include "driverfw/logging/LogFolder.h"

#include "core/log/VLog.h"

#include <filesystem>

namespace Vek::logging
{
namespace
{
constexpr int kLogFilesFolder = 0x800;
} // namespace

// Without a loaded project the project's log folder would be the file-system root.
std::string LogFilesFolder(const CProjectSettings& settings)
{
    if (!settings.GetSettingsFolder().IsEmpty())
        return std::string(settings.GetFolder(kLogFilesFolder, true));
    try
    {
        return std::filesystem::path(VLog::DefaultLogPath()).parent_path().string() + "/";
    }
    catch (const std::exception&)
    {
        return std::string();
    }
}
} // namespace Vek::logging
