// File-system questions about paths and folders given as text, answered through std::filesystem.
#pragma once

#include <string>
#include <vector>

// Paths may use '\' or '/' as separator. The functions down to FsRelativePath report a file-system
// error as false, an empty text or (FsRelativePath) the path unchanged.
bool FsExists(const std::string& path);
bool FsIsDirectory(const std::string& path);
std::string FsFileName(const std::string& path);
std::string FsParentPath(const std::string& path);
std::string FsRemoveExtension(const std::string& path);
std::string FsCurrentPath();
// True when at least one directory was created; false when it already existed.
bool FsCreateDirectories(const std::string& path);
// The relative path from base to path; the path unchanged when there is none, or when it leads up out
// of base ("..") and allowParent is clear.
std::string FsRelativePath(const std::string& path, const std::string& base, bool allowParent);

// Lexically, after resolving "." and "..": true when path lies below folder (not equal to it).
bool FsIsInside(const std::string& path, const std::string& folder);

// Removes leading "./" groups and a trailing "." with the "./" groups before it: "./a/b/." gives "a/b/".
std::string FsCleanDotPath(const std::string& path);

// Appends the regular files of folder whose whole path matches the wildcard pattern (case-insensitive),
// as full paths or names; recursive descends into subfolders, links followed, each folder at most once
// on one descent so that link cycles end. True when results grew. A missing folder gives false; a folder
// that cannot be read raises std::filesystem::filesystem_error.
bool FsFindFiles(std::vector<std::string>& results, const std::string& folder, const std::string& pattern,
                 bool recursive, bool fullPaths);
// FsFindFiles on each folder in order; stopAtFirstHit ends the loop at the first folder with a hit.
bool FsFindFilesInFolders(std::vector<std::string>& results, const std::vector<std::string>& folders,
                          const std::string& pattern, bool recursive, bool fullPaths, bool stopAtFirstHit);

// Copies name from the first folder that holds it as a regular file into targetFolder, never over an
// existing file. False when no folder holds it, when the copy fails, or when name is not a relative path
// that stays inside its folder.
bool FsCopyFromFolders(const std::string& name, const std::vector<std::string>& folders,
                       const std::string& targetFolder);
