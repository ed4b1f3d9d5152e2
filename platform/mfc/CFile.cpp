/*
 * Implements the MFC file class on POSIX descriptors, with paths passed through NativePath and
 * system errors turned into CFileException. Open settles access, sharing and truncation in that
 * order and sets m_hFile only on success; -1 means closed. Windows sharing modes are imitated with
 * advisory locks on marker bytes, which bind only opens made through this class and vanish when
 * the descriptor is closed. Reads and writes are unbuffered and check the access the caller asked
 * for, since the descriptor itself may allow more.
 */
#include "platform/mfc/CFile.h"

#include "platform/mfc/NativePath.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Sharing between opens is kept with open-file-description locks on marker bytes far past any real data:
// each open holds a shared lock on the markers of what it does (read, write) and of what it denies, and
// is refused when another open holds a marker that conflicts with it.
constexpr off_t kMarkerBase = 0x7FFFFFFFFFFFFF00;
// Each value is an offset from kMarkerBase, one byte per role. Processes sharing a file must agree
// on these numbers, so reordering them breaks sharing with programs built before the change.
enum Marker : off_t
{
    kReading,
    kWriting,
    kDenyingRead,
    kDenyingWrite,
    kAppending,
};

flock MarkerLock(Marker marker, short type)
{
    // Zeroed because the open-file-description commands require l_pid to be 0.
    flock lock{};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = kMarkerBase + marker;
    lock.l_len = 1;
    return lock;
}

// A shared lock, so many opens can hold the same marker at once. It needs a descriptor that can
// read.
void HoldMarker(int fd, Marker marker)
{
    flock lock = MarkerLock(marker, F_RDLCK);
    fcntl(fd, F_OFD_SETLK, &lock);
}

// Asks whether a write lock could be placed, without taking it. A write lock conflicts with any
// lock of another open, while this open's own locks do not count. If the query itself fails, the
// marker is taken as free.
bool OtherHolds(int fd, Marker marker)
{
    flock lock = MarkerLock(marker, F_WRLCK);
    return fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

// True when the open on fd may share the file with every other open of it.
bool TakeShare(int fd, bool reads, bool writes, UINT share)
{
    // Exclusive and compat deny both reading and writing; the two deny modes each deny one side.
    const bool denyRead =
        share == CFile::shareExclusive || share == CFile::shareCompat || share == CFile::shareDenyRead;
    const bool denyWrite = share != CFile::shareDenyNone && share != CFile::shareDenyRead;
    const struct
    {
        bool applies;
        Marker own;
        Marker conflicting;
    } roles[] = {
        {reads, kReading, kDenyingRead},
        {writes, kWriting, kDenyingWrite},
        {denyRead, kDenyingRead, kReading},
        {denyWrite, kDenyingWrite, kWriting},
    };
    // All markers are set before any is tested. If two opens race, at least one then sees the
    // other; testing first could let both through. For example, a reader with shareDenyWrite holds
    // kReading and kDenyingWrite, so a later writer finds kDenyingWrite held and is refused.
    for (const auto& role : roles)
    {
        if (role.applies)
            HoldMarker(fd, role.own);
    }
    for (const auto& role : roles)
    {
        // The markers already set are not removed here; the caller closes the descriptor, which
        // drops them.
        if (role.applies && OtherHolds(fd, role.conflicting))
            return false;
    }
    return true;
}

// Whether the folder part of path exists, to tell a missing folder (bad path) from a missing file.
bool FolderExists(const std::string& path)
{
    // A bare name lies in the current folder, which counts as existing; for "/x" the folder part
    // would be empty, so the root is tested instead.
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return true;
    struct stat info;
    return stat(slash == 0 ? "/" : path.substr(0, slash).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

CString FullPath(const std::string& path)
{
    std::error_code error;
    // Works on the text alone: "." and ".." are folded without following symbolic links. If the
    // current folder cannot be found, the path is kept as given.
    const std::filesystem::path full = std::filesystem::absolute(path, error).lexically_normal();
    return CString(error ? path : full.string());
}

BYTE AttributesOf(const std::string& path, const struct stat& info)
{
    BYTE attributes = CFile::normal;
    if (S_ISDIR(info.st_mode))
        attributes |= CFile::directory;
    // Looks only at the owner's write bit, not at whether this process may write; SetStatus
    // changes the same bit.
    if (!(info.st_mode & S_IWUSR))
        attributes |= CFile::readOnly;
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // A leading dot means hidden, as in ".profile", but the folder names "." and ".." do not
    // count.
    if (name.size() > 1 && name[0] == '.' && name != "..")
        attributes |= CFile::hidden;
    return attributes;
}

// Shared by both GetStatus forms; other members of the status keep what the caller had in them.
void FillStatus(const std::string& path, const struct stat& info, CFileStatus& status)
{
    status.m_mtime = info.st_mtime;
    status.m_size = static_cast<ULONGLONG>(info.st_size);
    status.m_attribute = AttributesOf(path, info);
}
} // namespace

CFile::CFile(const char* fileName, UINT openFlags)
{
    // Open has closed its descriptor on each failure, so nothing leaks although the destructor
    // does not run after this throw.
    CFileException error;
    if (!Open(fileName, openFlags, &error))
        throw error;
}

CFile::~CFile()
{
    Abort();
}

BOOL CFile::Open(const char* fileName, UINT openFlags, CFileException* error)
{
    // The file opened before is given up first, so a failed Open leaves the object closed rather
    // than on its old file.
    Abort();
    const std::string path = Vek::platform::NativePath(fileName);
    const auto fail = [&](int cause, LONG osError)
    {
        if (error)
            *error = CFileException(cause, osError, fileName);
        return FALSE;
    };
    if (path.empty())
        return fail(CFileException::badPath, ENOENT);

    const UINT access = openFlags & 3;
    const bool reads = access != modeWrite;
    const bool writes = access != modeRead;
    // A write-only open still reads at the system level, so that it can hold its sharing marker; a create
    // that empties the file writes at the system level even when the caller only reads, as Windows allows.
    const bool truncates = (openFlags & modeCreate) && !(openFlags & modeNoTruncate);
    // O_TRUNC is deliberately absent, since it would empty the file before the sharing check
    // below.
    int flags = O_CLOEXEC | (writes || truncates ? O_RDWR : O_RDONLY);
    if (openFlags & modeCreate)
        flags |= O_CREAT;
    int fd = open(path.c_str(), flags, 0666);
    // A file this user may write but not read refuses O_RDWR, so a write-only request is tried
    // again as such.
    if (fd < 0 && errno == EACCES && access == modeWrite)
        fd = open(path.c_str(), (flags & ~O_RDWR) | O_WRONLY, 0666);
    if (fd < 0 && errno == ENOENT && !FolderExists(path))
        return fail(CFileException::badPath, ENOENT);
    if (fd < 0)
        return fail(CFileException::OsErrorToException(errno), errno);

    struct stat info;
    // The system lets a folder be opened for reading, so it has to be turned away here.
    if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode))
    {
        close(fd);
        return fail(CFileException::accessDenied, EISDIR);
    }
    if (!TakeShare(fd, reads, writes, openFlags & 0x70))
    {
        close(fd);
        return fail(CFileException::sharingViolation, EAGAIN);
    }
    // Emptied only once the sharing check has passed, so that a refused open cannot destroy another's data.
    if (truncates && ftruncate(fd, 0) != 0)
    {
        // Saved because close may overwrite errno.
        const int osError = errno;
        close(fd);
        return fail(CFileException::OsErrorToException(osError), osError);
    }
    m_hFile = fd;
    m_openFlags = openFlags;
    m_strFileName = FullPath(path);
    return TRUE;
}

// Must directly follow the failed call, before anything else can change errno.
void CFile::ThrowErrno() const
{
    CFileException::ThrowOsError(errno, m_strFileName);
}

UINT CFile::Read(void* buffer, UINT count)
{
    if (m_hFile < 0)
        throw CFileException(CFileException::invalidFile, EBADF, m_strFileName);
    // A write-only open usually holds a descriptor that can read, so the system would not refuse
    // this by itself.
    if ((m_openFlags & 3) == modeWrite)
        throw CFileException(CFileException::accessDenied, EBADF, m_strFileName);
    char* out = static_cast<char*>(buffer);
    UINT done = 0;
    // One read may deliver less than asked, so it goes on until count is reached or the file ends;
    // a short result therefore means the end of the file.
    while (done < count)
    {
        const ssize_t got = read(m_hFile, out + done, count - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            ThrowErrno();
        if (got == 0)
            break;
        done += static_cast<UINT>(got);
    }
    return done;
}

void CFile::Write(const void* buffer, UINT count)
{
    if (m_hFile < 0)
        throw CFileException(CFileException::invalidFile, EBADF, m_strFileName);
    if ((m_openFlags & 3) == modeRead)
        throw CFileException(CFileException::accessDenied, EBADF, m_strFileName);
    const char* in = static_cast<const char*>(buffer);
    UINT done = 0;
    while (done < count)
    {
        const ssize_t put = write(m_hFile, in + done, count - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            ThrowErrno();
        // Without this, a write that keeps accepting nothing would loop forever.
        if (put == 0)
            throw CFileException(CFileException::diskFull, ENOSPC, m_strFileName);
        done += static_cast<UINT>(put);
    }
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from)
{
    static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    // Also guards the table, which is indexed by from.
    if (from > end)
        throw CFileException(CFileException::badSeek, EINVAL, m_strFileName);
    // A position past the end is accepted; the file grows only when something is written there.
    const off_t position = lseek(m_hFile, offset, kWhence[from]);
    if (position < 0)
        throw CFileException(errno == EBADF ? CFileException::invalidFile : CFileException::badSeek, errno,
                             m_strFileName);
    return static_cast<ULONGLONG>(position);
}

ULONGLONG CFile::GetLength() const
{
    struct stat info;
    // On a closed file the descriptor is -1, so the system call fails with EBADF and this throws.
    if (fstat(m_hFile, &info) != 0)
        ThrowErrno();
    return static_cast<ULONGLONG>(info.st_size);
}

void CFile::SetLength(ULONGLONG length)
{
    // Growing fills with zeros. The file position does not move, even when the file becomes
    // shorter than it.
    if (ftruncate(m_hFile, static_cast<off_t>(length)) != 0)
        ThrowErrno();
}

ULONGLONG CFile::GetPosition() const
{
    const off_t position = lseek(m_hFile, 0, SEEK_CUR);
    if (position < 0)
        ThrowErrno();
    return static_cast<ULONGLONG>(position);
}

void CFile::Flush()
{
    // Nothing is buffered in this class; this asks the system to bring the data to the device.
    // EINVAL comes from things that cannot be synchronised, such as pipes, and is ignored.
    if (m_hFile >= 0 && fsync(m_hFile) != 0 && errno != EINVAL)
        ThrowErrno();
}

void CFile::Close()
{
    if (m_hFile < 0)
        return;
    const int result = close(m_hFile);
    const int osError = errno;
    // Cleared before any throw, so that the destructor cannot close the number again after another
    // open has been given it. On Linux the descriptor is gone even when close reports EINTR.
    m_hFile = -1;
    // Copied because the member is emptied before the exception needs the name.
    const CString name = m_strFileName;
    m_strFileName.Empty();
    if (result != 0 && osError != EINTR)
        CFileException::ThrowOsError(osError, name);
}

// Waits until no other open holds the append marker. The sharing check does not look at this
// marker, and Write does not either, so it orders only those writers that call it. As a write lock
// it needs a descriptor open for writing.
void CFile::LockAppends()
{
    if (m_hFile < 0)
        throw CFileException(CFileException::invalidFile, EBADF, m_strFileName);
    flock lock = MarkerLock(kAppending, F_WRLCK);
    while (fcntl(m_hFile, F_OFD_SETLKW, &lock) != 0)
    {
        if (errno != EINTR)
            ThrowErrno();
    }
}

void CFile::UnlockAppends()
{
    // Closing already released the lock, so a closed file needs nothing.
    if (m_hFile < 0)
        return;
    flock lock = MarkerLock(kAppending, F_UNLCK);
    fcntl(m_hFile, F_OFD_SETLK, &lock);
}

void CFile::Abort()
{
    // Unlike Close, ignores errors, which lets the destructor use it; a second call does nothing.
    if (m_hFile >= 0)
        close(m_hFile);
    m_hFile = -1;
    m_strFileName.Empty();
}

CString CFile::GetFileName() const
{
    const int slash = m_strFileName.ReverseFind('/');
    // Without a slash ReverseFind gives -1, so Mid starts at 0 and returns the whole name.
    return m_strFileName.Mid(slash + 1);
}

CString CFile::GetFileTitle() const
{
    CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    // Only the last extension goes: "a.tar.gz" gives "a.tar". A dot in front is part of the name,
    // so ".profile" stays whole.
    return dot > 0 ? name.Left(dot) : name;
}

BOOL CFile::GetStatus(CFileStatus& status) const
{
    struct stat info;
    if (m_hFile < 0 || fstat(m_hFile, &info) != 0)
        return FALSE;
    FillStatus(m_strFileName.str(), info, status);
    return TRUE;
}

void CFile::Remove(const char* fileName)
{
    if (unlink(Vek::platform::NativePath(fileName).c_str()) != 0)
        CFileException::ThrowOsError(errno, fileName);
}

void CFile::Rename(const char* oldName, const char* newName)
{
    const std::string from = Vek::platform::NativePath(oldName);
    const std::string to = Vek::platform::NativePath(newName);
    // An existing target makes this fail with EEXIST instead of being replaced, which plain rename
    // would do silently.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return;
    if (errno != EINVAL)
        CFileException::ThrowOsError(errno, oldName);
    // File systems without the no-replace form.
    struct stat info;
    // lstat rather than stat, so that a symbolic link pointing nowhere also counts as an existing
    // target.
    if (lstat(to.c_str(), &info) == 0)
        CFileException::ThrowOsError(EEXIST, oldName);
    if (rename(from.c_str(), to.c_str()) != 0)
        CFileException::ThrowOsError(errno, oldName);
}

BOOL CFile::GetStatus(const char* fileName, CFileStatus& status)
{
    const std::string path = Vek::platform::NativePath(fileName);
    struct stat info;
    if (path.empty() || stat(path.c_str(), &info) != 0)
        return FALSE;
    FillStatus(path, info, status);
    return TRUE;
}

void CFile::SetStatus(const char* fileName, const CFileStatus& status)
{
    const std::string path = Vek::platform::NativePath(fileName);
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        CFileException::ThrowOsError(errno, fileName);
    const mode_t writable = S_IWUSR | S_IWGRP | S_IWOTH;
    // Read-only removes all three write bits, so 0664 becomes 0444; taking it away restores only
    // the owner's, giving 0644.
    const mode_t mode = (status.m_attribute & readOnly) ? info.st_mode & ~writable : info.st_mode | S_IWUSR;
    // st_mode also holds the file type, which the mask removes before chmod.
    if (mode != info.st_mode && chmod(path.c_str(), mode & 07777) != 0)
        CFileException::ThrowOsError(errno, fileName);
    // A zero time means leave it alone. Otherwise the modification time is set in whole seconds
    // and the access time is kept.
    if (status.m_mtime != 0)
    {
        const timespec times[2] = {{0, UTIME_OMIT}, {status.m_mtime, 0}};
        if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
            CFileException::ThrowOsError(errno, fileName);
    }
}
