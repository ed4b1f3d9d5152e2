/*
 * Creates a folder by recursing into its parent first, and passes the first failure up as text.
 */
#include "platform/win32/FolderTree.h"

#include <cerrno>
#include <cstring>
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

std::string MakeFolderTreeReason(const std::string& path, mode_t mode)
{
    if (path.empty())
        return "a folder without a name";
    if (IsFolder(path))
        return {};
    const auto slash = path.find_last_of('/');
    // A slash at position 0 ends the recursion, so "/a" does not try to make the root.
    if (slash != std::string::npos && slash > 0)
        if (std::string why = MakeFolderTreeReason(path.substr(0, slash), mode); !why.empty())
            return why;
    if (::mkdir(path.c_str(), mode) == 0)
        return {};
    // Saved at once, because the stat inside IsFolder can overwrite errno.
    const int error = errno;
    // Another process may have made the folder since the first check.
    if (error == EEXIST && IsFolder(path))
        return {};
    // A file where the folder belongs.
    return "cannot make the folder " + path + ": " + std::strerror(error == EEXIST ? ENOTDIR : error);
}

bool MakeFolderTree(const std::string& path, mode_t mode)
{
    return MakeFolderTreeReason(path, mode).empty();
}
} // namespace Vek::Platform
