// Creates a folder with its missing parents, for the stand-ins that keep their files in folders of their own.
#pragma once

#include <string>
#include <sys/types.h>

namespace Vek::Platform
{
bool IsFolder(const std::string& path);
// True when path is a folder afterwards; new folders get mode (less the umask).
bool MakeFolderTree(const std::string& path, mode_t mode);
} // namespace Vek::Platform
