// Creates a folder with its missing parents, for the stand-ins that keep their files in folders of their own.
#pragma once

#include <string>
#include <sys/types.h>

namespace Vek::Platform
{
bool IsFolder(const std::string& path);
// True when path is a folder afterwards; new folders get mode (less the umask).
bool MakeFolderTree(const std::string& path, mode_t mode);
// The same; empty when path is a folder afterwards, else the step that failed with the system's reason:
// "cannot make the folder /home/u/.local/state/VEK: Permission denied".
std::string MakeFolderTreeReason(const std::string& path, mode_t mode);
} // namespace Vek::Platform
