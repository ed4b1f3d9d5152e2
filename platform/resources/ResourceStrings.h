// The suite's string resources by id, in place of the resource library and the program's string table.
#pragma once

#include "platform/win32/WinTypes.h"

namespace Vek::platform
{
// The text with that id, or null when the suite has none.
const char* VekFindResourceString(UINT id);
} // namespace Vek::platform
