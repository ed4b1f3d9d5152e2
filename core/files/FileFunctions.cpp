#include "core/files/FileFunctions.h"

#include "core/files/PathTexts.h"
#include "core/files/RelativeWalk.h"
#include "platform/mfc/CFile.h"
#include "platform/mfc/CFileFind.h"
#include "platform/mfc/CStdioFile.h"
#include "platform/mfc/NativePath.h"
#include "platform/win32/FolderTree.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

bool FileExists(const char* pattern, const char* folder, CFileFind* finder)
{
    if (!pattern && !folder)
        return false;
    if (finder && pattern && !folder)
        return false;
    // Joining replaces switching the current folder, which would disturb every other thread.
    const CString search = folder ? JoinPath(folder, pattern ? pattern : "*.*") : CString(pattern);
    CFileFind local;
    return (finder ? finder : &local)->FindFile(search);
}

bool IsDirectory(const char* path)
{
    return path && Vek::Platform::IsFolder(Vek::platform::NativePath(path));
}

bool IsFolderReadOnly(const char* folder)
{
    if (!folder)
        return true;
    const std::string probe = Vek::platform::NativePath(folder) + "/~1BBC170.tmp";
    CStdioFile file;
    if (!file.Open(probe.c_str(),
                   CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite | CFile::typeBinary))
        return true;
    file.Close();
    return unlink(probe.c_str()) != 0;
}

bool HasFileAccess(const char* path, DWORD desiredAccess)
{
    if (!path)
        return false;
    int mode = 0;
    if (desiredAccess & (GENERIC_ALL | GENERIC_READ | FILE_READ_DATA))
        mode |= R_OK;
    if (desiredAccess & (GENERIC_ALL | GENERIC_WRITE | FILE_WRITE_DATA | FILE_APPEND_DATA))
        mode |= W_OK;
    if (desiredAccess & (GENERIC_ALL | GENERIC_EXECUTE | FILE_EXECUTE))
        mode |= X_OK;
    return faccessat(AT_FDCWD, Vek::platform::NativePath(path).c_str(), mode ? mode : F_OK, AT_EACCESS) == 0;
}

bool CanOpenFile(const char* path, UINT openFlags)
{
    try
    {
        CFile file(path, openFlags);
        file.Close();
        return true;
    }
    catch (const CFileException& error)
    {
        if (error.m_cause == CFileException::accessDenied ||
            error.m_cause == CFileException::sharingViolation)
            return false;
        throw;
    }
}

LONGLONG GetFileSize64(const char* path)
{
    struct stat info;
    if (!path || stat(Vek::platform::NativePath(path).c_str(), &info) != 0)
        return -1;
    return static_cast<LONGLONG>(info.st_size);
}

BOOL SetReadOnly(const char* path, bool on)
{
    CFileStatus status;
    if (!path || !CFile::GetStatus(path, status))
        return FALSE;
    if (((status.m_attribute & CFile::readOnly) != 0) == on)
        return TRUE;
    status.m_attribute =
        static_cast<BYTE>(on ? status.m_attribute | CFile::readOnly : status.m_attribute & ~CFile::readOnly);
    status.m_mtime = 0;
    try
    {
        CFile::SetStatus(path, status);
        return TRUE;
    }
    catch (const CFileException&)
    {
        return FALSE;
    }
}

bool ClearFileAttributes(const char* path, BYTE mask)
{
    CFileStatus status;
    if (!path || !FileExists(path) || !CFile::GetStatus(path, status) || !(status.m_attribute & mask))
        return false;
    // Only the read-only bit is a setting of its own here; the others follow from the file's kind and name.
    if (!(status.m_attribute & mask & CFile::readOnly))
        return false;
    return SetReadOnly(path, false) == TRUE;
}

CString GetTempFolder()
{
    const char* folder = std::getenv("TMPDIR");
    CString path(folder && *folder ? folder : "/tmp");
    if (path[path.GetLength() - 1] != '/')
        path += '/';
    return path;
}

BOOL GetRelativePath(const char* from, const char* to, CString& out)
{
    out.Empty();
    if (!from || !*from || !to || !*to)
        return FALSE;
    std::error_code error;
    std::filesystem::path start =
        std::filesystem::absolute(Vek::platform::NativePath(from), error).lexically_normal();
    const std::filesystem::path target =
        std::filesystem::absolute(Vek::platform::NativePath(to), error).lexically_normal();
    if (error)
        return FALSE;
    if (HasExtension(from))
        start = start.parent_path();
    const std::optional<std::filesystem::path> walk = Vek::core::RelativeWalk(start, target);
    if (!walk)
        return FALSE;
    const std::string relative = walk->empty() ? "." : walk->string();
    out = relative.starts_with("..") || relative == "." ? CString(relative) : CString("./" + relative);
    return TRUE;
}

CString MakeFileName(const char* folder, const char* name, const char* extension, bool fullPath, bool unique)
{
    CString file;
    file.Format("%s.%s", name ? name : "", extension ? extension : "");
    CString path;
    path.Format("%s/%s", folder ? folder : "", file.GetString());
    for (int count = 1; unique && FileExists(path); ++count)
    {
        file.Format("%s (%d).%s", name ? name : "", count, extension ? extension : "");
        path.Format("%s/%s", folder ? folder : "", file.GetString());
    }
    return fullPath ? path : file;
}
