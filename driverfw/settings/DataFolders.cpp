/*
 * Turns folder kinds into paths and searches those folders for files. A kind selects a root and a
 * sub-folder in a fixed table, GetFolderRoot finds where the root lies on this machine, and
 * BuildFolderPath joins the parts and checks that the result exists. The searches drop folders
 * that do not exist and then look through the rest in the order listed. That order decides which
 * file is used when several folders hold the same name.
 */
#include "driverfw/settings/DataFolders.h"

#include "core/files/FileSystem.h"
#include "platform/mfc/NativePath.h"
#include "platform/win32/KnownFolders.h"

#include <filesystem>
#include <map>
#include <stdexcept>

namespace fs = std::filesystem;

namespace
{
// The root is a number for GetFolderRoot, not another kind: kind 2 is root 1 with
// "/Drivers/Settings" behind it. A sub-folder starts with "/" or is empty for the root itself.
struct FolderKind
{
    int root;
    const char* subFolder;
};

// Kind to root and sub-folder, built once on first use and only read afterwards.
const std::map<int, FolderKind>& FolderKinds()
{
    // Different kinds may name the same folder: 1, 11, 14 and 22 are all root 1 itself.
    static const std::map<int, FolderKind> kinds = {
        {0, {0, "/Drivers/Settings"}},
        {1, {1, ""}},
        {2, {1, "/Drivers/Settings"}},
        {3, {1, "/Drivers/Definitions/Input"}},
        {4, {0, "/Drivers/Definitions/Input"}},
        {5, {1, "/Ini Files"}},
        {6, {1, "/Drivers/Definitions/Output"}},
        {7, {0, "/Drivers/Definitions/Output"}},
        {8, {1, "/XML/Driver"}},
        {9, {1, "/Drivers"}},
        {10, {0, "/Drivers"}},
        {11, {1, ""}},
        {12, {1, "/XML/Eventing"}},
        {13, {0, "/Eventing"}},
        {14, {1, ""}},
        {15, {1, "/Settings"}},
        {16, {0, "/Settings"}},
        {17, {2, "/Drivers/Settings"}},
        {18, {3, "/Drivers/Settings"}},
        {19, {0, ""}},
        {20, {2, "/CadIcons"}},
        {21, {4, "/CadIcons"}},
        {22, {1, ""}},
        {23, {2, "/Geo"}},
        {24, {4, "/Geo"}},
        {25, {3, "/Geo"}},
        {26, {3, "/Geo/Geoid"}},
        {27, {1, "/XML/Driver/Tide"}},
        {28, {2, "/Tide"}},
        {29, {3, "/Tide"}},
        {30, {1, "/Drivers/Schema"}},
        {31, {3, "/ColorMaps/Default"}},
    };
    return kinds;
}

// A relative name stays inside its folder: not absolute, no drive, no ".." element.
bool StaysInside(const std::string& relativeName)
{
    // Converted first, so that the checks below need to look for one separator only.
    const std::string name = Vek::platform::ForwardSlashes(relativeName);
    // Looking at the first character needs a name that is not empty; BuildFolderPath checks that
    // before it calls.
    if (name.front() == '/' || (name.size() > 1 && name[1] == ':'))
        return false;
    for (size_t start = 0; start <= name.size();)
    {
        // The last element has no "/" after it and ends at the end of the name. "a/../b" is split
        // into "a", ".." and "b" and refused at the second, while "a..b" is one element and
        // passes.
        const size_t end = std::min(name.find('/', start), name.size());
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

// Puts exactly one "/" at the joint, whether both, one or neither side brings it: "/a/" with "/b"
// and "/a" with "b" both give "/a/b". If one side is empty the other comes back as it is.
std::string Joined(const std::string& folder, const std::string& name)
{
    if (folder.empty() || name.empty())
        return folder + name;
    if (folder.back() == '/' && name.front() == '/')
        return folder + name.substr(1);
    if (folder.back() == '/' || name.front() == '/')
        return folder + name;
    return folder + "/" + name;
}

std::vector<std::string> ExistingFolders(const std::vector<int>& kinds)
{
    std::vector<std::string> folders;
    for (const int kind : kinds)
    {
        std::string folder;
        // The result is true only for a folder that exists, and nothing is created, so a search
        // leaves the disk as it was apart from the known folders GetFolderRoot may make.
        if (BuildFolderPath(kind, "", folder, false, true))
            folders.push_back(folder);
    }
    return folders;
}
} // namespace

bool GetFolderRoot(int root, std::string& text)
{
    static const struct
    {
        // The position in the table is the root number. Entry 1 only holds the place, since root 1
        // comes from the current directory.
        int knownFolder;
        const char* appended;
    } roots[] = {
        {CSIDL_COMMON_DOCUMENTS, "/VEK/VALDo"},  {0, ""},
        {CSIDL_PROGRAM_FILES_COMMON, "/VEK"},    {CSIDL_COMMON_DOCUMENTS, "/VEK/Shared"},
        {CSIDL_PROGRAM_FILES_COMMONX86, "/VEK"},
    };
    // Also keeps the index within the five table entries. BuildFolderPath treats the empty text
    // given here as a failure.
    if (root < 0 || root > 4)
    {
        text.clear();
        return true;
    }
    char folder[MAX_PATH];
    if (root == 1)
    {
        const DWORD length = GetCurrentDirectoryA(sizeof folder, folder);
        // When the buffer is too small the call returns the size it needs, so a length of 260 or
        // more means that no path was stored.
        if (length == 0 || length >= sizeof folder)
            return false;
    }
    else if (SHGetFolderPathA(nullptr, roots[root].knownFolder | CSIDL_FLAG_CREATE, nullptr, 0, folder) !=
             S_OK)
        return false;
    // Linux file names are UTF-8 already, so the text needs no conversion from a code page.
    text = Joined(folder, roots[root].appended);
    return true;
}

// With the current directory "/opt/app", kind 3 and the name "a/b.xml" give
// "/opt/app/Drivers/Definitions/Input/a/b.xml".
bool BuildFolderPath(int kind, const std::string& relativeName, std::string& path, bool create,
                     bool trailingSeparator)
{
    const auto found = FolderKinds().find(kind);
    if (found == FolderKinds().end())
        return false;
    if (!relativeName.empty() && !StaysInside(relativeName))
        return false;
    std::string root;
    if (!GetFolderRoot(found->second.root, root) || root.empty())
        return false;
    try
    {
        std::string built = Joined(root, found->second.subFolder);
        if (!relativeName.empty())
        {
            built += '/';
            built += Vek::platform::ForwardSlashes(relativeName);
        }
        // The name is already part of the path here, so its last element is made as a folder too.
        if (create && !fs::exists(built))
        {
            std::error_code ignored;
            // This form reports errors through its argument; a folder that could not be made shows
            // up in the existence check below.
            fs::create_directories(built, ignored);
        }
        if (trailingSeparator)
            built += "/";
        // Stored before the check, so a caller can use the path of something that does not exist
        // yet although the result is false.
        path = built;
        return fs::exists(built);
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool GetFolderPath(int kind, std::string& path, bool create, bool trailingSeparator)
{
    return BuildFolderPath(kind, "", path, create, trailingSeparator);
}

FileGroup GetFileGroup(int group)
{
    // The order of the kinds carries meaning: when FindFileGroupFiles keeps one file per name, a
    // later kind replaces an earlier one. In group 1, a file in kind 4 replaces its namesake in
    // kinds 5 and 3.
    switch (group)
    {
    case 0:
        return {{11, 9, 10}, {"*/DRIVERS.IO", "*/DRIVERS.IO.json"}};
    case 1:
        return {{5, 3, 4}, {"*.ini"}};
    case 2:
        return {{8, 6, 7}, {"*.XML"}};
    case 3:
        return {{12, 13}, {"*.XML"}};
    case 4:
        return {{30}, {"*.json"}};
    default:
        throw std::invalid_argument("");
    }
}

std::vector<std::string>& GetFileGroupFolders(int group, std::vector<std::string>& folders)
{
    try
    {
        // Collected before anything is inserted, so an unknown group leaves the caller's list
        // untouched.
        const auto existing = ExistingFolders(GetFileGroup(group).folderKinds);
        folders.insert(folders.end(), existing.begin(), existing.end());
    }
    catch (const std::invalid_argument&)
    {
    }
    return folders;
}

void FindFileGroupFiles(int group, std::vector<std::string>& files, bool onePerName)
{
    FileGroup fileGroup;
    try
    {
        fileGroup = GetFileGroup(group);
    }
    catch (const std::invalid_argument&)
    {
        return;
    }
    std::vector<std::string> collected;
    for (const auto& folder : ExistingFolders(fileGroup.folderKinds))
        for (const auto& pattern : fileGroup.patterns)
            FsFindFiles(collected, folder, pattern, false, true);
    if (!onePerName)
    {
        files = collected;
        return;
    }
    std::map<std::string, std::string> byName;
    // A later folder overwrites the entry of an earlier one with the same file name, and the map
    // also provides the name order for the loop below.
    for (const auto& file : collected)
        byName[FsFileName(file)] = file;
    for (const auto& [name, file] : byName)
        files.push_back(file);
}

bool FindFileInFolders(std::string& path, const std::vector<int>& kinds, const std::string& name)
{
    std::vector<std::string> found;
    if (!FsFindFilesInFolders(found, ExistingFolders(kinds), "*/" + name, false, true, true))
        return false;
    // Here the earlier kind wins, the opposite of FindFileGroupFiles, so lists passed in must
    // start with the preferred folder.
    path = found.front();
    return true;
}

bool FindDriverFile(std::string& path, const std::string& name)
{
    // Looks in "/Drivers/Settings" below the current directory, then in the current directory
    // itself, then in its "/XML/Driver".
    return FindFileInFolders(path, {2, 1, 8}, name);
}

bool FindSettingsFile(std::string& path, const std::string& name)
{
    // The settings folder in the public documents comes before the one below the current
    // directory, and the current directory itself is the last resort.
    return FindFileInFolders(path, {16, 15, 14}, name);
}

std::vector<int> GetDataFolderKinds()
{
    // None of these lies under root 1, the current directory. Kind 19 is the whole of root 0 and
    // so contains the folders of 0, 4, 7, 13 and 16; code that walks all of them with their
    // sub-folders meets those twice.
    return {0, 4, 7, 13, 16, 17, 18, 19, 26, 29, 31};
}
