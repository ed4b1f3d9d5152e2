// The folder where the driver's log files go: the project's "LogFiles" folder, or the default log folder
// while no project is loaded.
#pragma once

#include "driverfw/project/CProjectSettings.h"

#include <string>

namespace Vek::logging
{
// With a trailing separator; empty when not even the default folder can be found.
std::string LogFilesFolder(const CProjectSettings& settings);
} // namespace Vek::logging
