// Paths as the file stand-ins receive them: either separator is accepted, the system sees '/'.
#pragma once

#include <algorithm>
#include <string>

inline std::string NativePath(const char* path)
{
    std::string native(path ? path : "");
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}
