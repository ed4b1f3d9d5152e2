#include "platform/win32/VersionResource.h"

// VEK_PRODUCT_VERSION and VEK_FILE_VERSION come from the build configuration (platform/CMakeLists.txt).
std::string Vek::platform::QueryVersionString(const std::string& name)
{
    if (name == "ProductVersion")
        return VEK_PRODUCT_VERSION;
    if (name == "FileVersion")
        return VEK_FILE_VERSION;
    return {};
}
