#include "core/files/FolderFunctions.h"

#include "core/files/FileFunctions.h"
#include "core/files/PathTexts.h"
#include "platform/mfc/CFile.h"
#include "platform/mfc/CFileFind.h"
#include "platform/mfc/NativePath.h"
#include "platform/win32/FolderTree.h"
#include "platform/win32/KnownFolders.h"

#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
bool IsSymbolicLink(const char* path)
{
    struct stat info;
    return lstat(Vek::platform::NativePath(path).c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// Calls visit (path, name, isFolder) for every entry of folder/pattern other than "." and "..".
template <class Visit> void ForEachEntry(const char* folder, const char* pattern, Visit visit)
{
    CFileFind finder;
    for (BOOL more = finder.FindFile(JoinPath(folder, pattern)); more;)
    {
        more = finder.FindNextFile();
        if (!finder.IsDots())
            visit(finder.GetFilePath(), finder.GetFileName(), finder.IsDirectory() == TRUE);
    }
}

// Folders of folder/pattern; below each real folder (not a link) its own with recursive. Linked folders
// are listed only with includeLinks.
void AppendFolders(CStringArray& out, const char* folder, const char* pattern, bool recursive, bool fullPaths,
                   bool includeLinks)
{
    ForEachEntry(folder, pattern,
                 [&](const CString& path, const CString& name, bool isFolder)
                 {
                     if (!isFolder)
                         return;
                     const bool link = IsSymbolicLink(path);
                     if (link && !includeLinks)
                         return;
                     out.Add(fullPaths ? path : name);
                     if (recursive && !link)
                         AppendFolders(out, path, pattern, recursive, fullPaths, includeLinks);
                 });
}

bool HasMissingDrive(const char* path)
{
    CString drive, folder, name, extension;
    SplitPath(path, drive, folder, name, extension);
    return !drive.IsEmpty() && !IsDirectory(drive);
}

// The missing folders from start up to the first existing one, innermost first.
std::vector<CString> MissingFolders(const CString& start)
{
    std::vector<CString> missing;
    for (CString text = start; !text.IsEmpty() && !IsDirectory(text); text = PathFolder(text, true))
        missing.push_back(text);
    return missing;
}

// Creates the folders outermost first; the number created before the first failure.
size_t CreateFolders(const std::vector<CString>& innermostFirst)
{
    size_t created = 0;
    for (auto folder = innermostFirst.rbegin(); folder != innermostFirst.rend(); ++folder, ++created)
        if (mkdir(Vek::platform::NativePath(*folder).c_str(), 0777) != 0)
            break;
    return created;
}

void RemoveCreated(const std::vector<CString>& innermostFirst, size_t created)
{
    for (size_t i = innermostFirst.size() - created; i < innermostFirst.size(); ++i)
        rmdir(Vek::platform::NativePath(innermostFirst[i]).c_str());
}

// Deletes what lies in the open folder, descending only into real folders below it.
void DeleteContentsAt(int folder)
{
    DIR* listing = fdopendir(dup(folder));
    if (!listing)
        return;
    std::vector<std::string> names;
    while (const dirent* entry = readdir(listing))
        if (std::string name = entry->d_name; name != "." && name != "..")
            names.push_back(std::move(name));
    closedir(listing);
    for (const std::string& name : names)
    {
        struct stat info;
        if (fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (!S_ISDIR(info.st_mode))
        {
            unlinkat(folder, name.c_str(), 0);
            continue;
        }
        const int child = openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child < 0)
            continue;
        DeleteContentsAt(child);
        close(child);
        unlinkat(folder, name.c_str(), AT_REMOVEDIR);
    }
}

// A file copied over the target; a target that is a link is replaced, never written through.
bool CopyOneFile(const CString& source, const CString& target)
{
    if (IsSymbolicLink(target))
        unlink(Vek::platform::NativePath(target).c_str());
    std::error_code error;
    return std::filesystem::copy_file(Vek::platform::NativePath(source), Vek::platform::NativePath(target),
                                      std::filesystem::copy_options::overwrite_existing, error);
}

bool CopyLink(const CString& source, const CString& target)
{
    std::error_code error;
    const std::filesystem::path linked =
        std::filesystem::read_symlink(Vek::platform::NativePath(source), error);
    if (error)
        return false;
    const std::string to = Vek::platform::NativePath(target);
    struct stat info;
    if (lstat(to.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
        unlink(to.c_str());
    return symlink(linked.c_str(), to.c_str()) == 0;
}
} // namespace

bool GetKnownFolderPath(int csidl, const char* subPath, CString& out, bool create)
{
    char folder[MAX_PATH];
    if (SHGetFolderPathA(nullptr, create ? csidl | CSIDL_FLAG_CREATE : csidl, nullptr, 0, folder) != S_OK)
        return false;
    out = JoinPath(folder, subPath);
    if (IsDirectory(out))
        return true;
    return create && CreateFolderPath(out);
}

namespace
{
CString KnownFolder(int csidl)
{
    char folder[MAX_PATH];
    return CString(SHGetFolderPathA(nullptr, csidl, nullptr, 0, folder) == S_OK ? folder : "");
}
} // namespace

CString GetCommonProgramFilesFolder()
{
    return KnownFolder(CSIDL_PROGRAM_FILES_COMMON);
}

CString GetDocumentsFolder()
{
    return KnownFolder(CSIDL_PERSONAL);
}

CString GetLocalAppDataFolder(bool withMakerFolder)
{
    CString folder = KnownFolder(CSIDL_LOCAL_APPDATA);
    if (!withMakerFolder || folder.IsEmpty())
        return folder;
    folder = JoinPath(folder, "VEK");
    if (!IsDirectory(folder))
        mkdir(Vek::platform::NativePath(folder).c_str(), 0777);
    return folder;
}

CString FindFirstFileIn(const char* folder, const char* pattern)
{
    CFileFind finder;
    for (BOOL more = finder.FindFile(JoinPath(folder, pattern)); more;)
    {
        more = finder.FindNextFile();
        if (!finder.IsDots() && !finder.IsDirectory())
            return finder.GetFilePath();
    }
    return CString();
}

bool ListFolders(CStringArray& out, const char* folder, const char* pattern, bool recursive, bool fullPaths)
{
    out.RemoveAll();
    AppendFolders(out, folder, pattern, recursive, fullPaths, true);
    return out.GetSize() > 0;
}

bool ListFiles(CStringArray& out, const char* folder, const char* pattern, bool recursive, bool fullPaths)
{
    CStringArray folders;
    folders.Add(CString(folder));
    if (recursive)
        AppendFolders(folders, folder, "*.*", true, true, false);
    out.RemoveAll();
    for (int i = 0; i < folders.GetSize(); ++i)
        ForEachEntry(folders[i], pattern,
                     [&](const CString& path, const CString& name, bool isFolder)
                     {
                         if (!isFolder)
                             out.Add(fullPaths ? path : name);
                     });
    return out.GetSize() > 0;
}

bool CreateFolderPath(const char* path)
{
    if (!path || IsDirectory(path))
        return path != nullptr;
    if (HasMissingDrive(path))
        return false;
    return Vek::Platform::MakeFolderTree(Vek::platform::NativePath(path), 0777);
}

bool CreateFolderPathUnc(const char* path)
{
    return CreateFolderPath(path);
}

bool CanCreateFile(const char* path)
{
    if (!path || !*path)
        return false;
    if (FileExists(path))
        return true;
    if (HasMissingDrive(path))
        return false;
    const std::vector<CString> missing = MissingFolders(PathFolder(path, true));
    const size_t created = CreateFolders(missing);
    bool result = false;
    if (created == missing.size())
    {
        CFile file;
        if (file.Open(path, CFile::modeCreate | CFile::modeWrite))
        {
            file.Close();
            unlink(Vek::platform::NativePath(path).c_str());
            result = true;
        }
    }
    RemoveCreated(missing, created);
    return result;
}

void DeleteFolderContents(const char* folder)
{
    if (!folder)
        return;
    const int open = ::open(Vek::platform::NativePath(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (open < 0)
        return;
    DeleteContentsAt(open);
    close(open);
}

bool CopyFolderTree(const char* source, const char* target, bool recursive, bool stopAtFirstError,
                    CString* failedPath)
{
    bool result = true;
    bool overall = true;
    CFileFind finder;
    for (BOOL more = finder.FindFile(JoinPath(source, "*.*")); more;)
    {
        more = finder.FindNextFile();
        if (finder.IsDots())
            continue;
        const CString from = finder.GetFilePath();
        const CString to = JoinPath(target, finder.GetFileName());
        bool failureReported = false;
        if (IsSymbolicLink(from))
            result = CopyLink(from, to) && overall;
        else if (!finder.IsDirectory())
            result = CopyOneFile(from, to) && overall;
        else if (!recursive)
            result = overall;
        else if (!IsSymbolicLink(to) && CreateFolderPathUnc(to))
        {
            result = CopyFolderTree(from, to, recursive, stopAtFirstError, failedPath) && overall;
            failureReported = !result;
        }
        else
            result = false;
        const bool firstFailure = overall && !result;
        overall = result;
        if (firstFailure)
        {
            if (failedPath && !failureReported)
                *failedPath = from;
            if (stopAtFirstError)
                break;
        }
    }
    return result;
}

bool CopyFolder(const char* source, const char* target, bool recursive)
{
    return CopyFolderTree(source, target, recursive, false, nullptr);
}
