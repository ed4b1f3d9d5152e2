// The program's version texts, which a Windows build kept in its version resource and ours takes from the
// build.
#pragma once

#include <string>

namespace Vek::platform
{
// "ProductVersion" and "FileVersion" of the running program; empty for any other name and for a
// version the build did not set (VEK_PRODUCT_VERSION and VEK_FILE_VERSION at configure time).
std::string QueryVersionString(const std::string& name);
} // namespace Vek::platform
