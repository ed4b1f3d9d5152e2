// The suite's data folders by folder kind, and the file groups searched in them.
#pragma once

#include <string>
#include <vector>

// Roots: 0 public documents + "/VEK/VALDo", 1 the current directory, 2 common program files + "/VEK",
// 3 public documents + "/VEK/Shared", 4 common program files of 32-bit programs + "/VEK". The known folder
// itself is created when missing. False, text unchanged, when it cannot be had; an unknown root gives an
// empty text and true.
bool GetFolderRoot(int root, std::string& text);

// The folder of kind 0 to 31 (a root and a fixed sub-folder), with relativeName behind it, written with
// "/". True when that path exists. An unknown kind, a root that cannot be had and a relative name that
// would leave the folder (absolute, or with a ".." element) give false and leave path unchanged. With
// create, missing folders are made (errors ignored); the path is stored even when it does not exist.
bool BuildFolderPath(int kind, const std::string& relativeName, std::string& path, bool create,
                     bool trailingSeparator);
bool GetFolderPath(int kind, std::string& path, bool create, bool trailingSeparator);

// An ordered list of folder kinds and the file patterns searched in them.
struct FileGroup
{
    std::vector<int> folderKinds;
    std::vector<std::string> patterns;
};

// Groups 0 (driver lists), 1 (ini files), 2 (driver XML), 3 (eventing XML), 4 (driver schemas); another
// group raises std::invalid_argument.
FileGroup GetFileGroup(int group);
// Appends the group's existing folders, each with a trailing "/"; an unknown group appends nothing.
std::vector<std::string>& GetFileGroupFolders(int group, std::vector<std::string>& folders);
// Without onePerName, files becomes the group's files in folder and pattern order; with it, one path per
// file name (the later folder winning) is appended in name order. An unknown group leaves files unchanged.
void FindFileGroupFiles(int group, std::vector<std::string>& files, bool onePerName);

// The first existing folder among kinds that holds name; false, path unchanged, when none does.
bool FindFileInFolders(std::string& path, const std::vector<int>& kinds, const std::string& name);
bool FindDriverFile(std::string& path, const std::string& name);
bool FindSettingsFile(std::string& path, const std::string& name);

// The kinds that hold the suite's data: 0, 4, 7, 13, 16, 17, 18, 19, 26, 29, 31.
std::vector<int> GetDataFolderKinds();
