#include "platform/win32/FolderTree.h"

#include <cerrno>
#include <sys/stat.h>

namespace Vek::Platform
{
bool IsFolder(const std::string& path)
{
    struct stat st
    {
    };
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeFolderTree(const std::string& path, mode_t mode)
{
    if (path.empty() || IsFolder(path))
        return !path.empty();
    const auto slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolderTree(path.substr(0, slash), mode))
        return false;
    return ::mkdir(path.c_str(), mode) == 0 || (errno == EEXIST && IsFolder(path));
}
} // namespace Vek::Platform
