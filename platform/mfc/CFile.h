// A binary file over a system descriptor with the MFC file's open flags, sharing rules and exceptions.
#pragma once

#include "platform/mfc/CFileException.h"
#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"

#include <ctime>

struct CFileStatus
{
    std::time_t m_mtime = 0;
    ULONGLONG m_size = 0;
    BYTE m_attribute = 0;
};

class CFile : public CObject
{
public:
    enum OpenFlags : UINT
    {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum Attribute : BYTE
    {
        normal = 0x00,
        readOnly = 0x01,
        hidden = 0x02,
        system = 0x04,
        volume = 0x08,
        directory = 0x10,
        archive = 0x20,
    };
    enum SeekPosition : UINT
    {
        begin = 0,
        current = 1,
        end = 2,
    };

    CFile() = default;
    // Opens at once; a failure throws CFileException.
    CFile(const char* fileName, UINT openFlags);
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    // Closes an open file; errors of that close are not reported.
    ~CFile() override;

    // FALSE on failure, with error (when given) filled in; nothing is thrown. Sharing follows the share flags
    // between every open of the file, also across processes; shareCompat shares nothing, as shareExclusive.
    virtual BOOL Open(const char* fileName, UINT openFlags, CFileException* error = nullptr);

    // The bytes read, fewer than count only at the end of the file.
    virtual UINT Read(void* buffer, UINT count);
    virtual void Write(const void* buffer, UINT count);
    // The new position from the start; a position before the start throws badSeek.
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG length);
    virtual ULONGLONG GetPosition() const;
    // Commits what was written to the disk.
    virtual void Flush();
    virtual void Close();
    // Closes without reporting errors; does nothing when the file is not open.
    virtual void Abort();

    // While one open of a file holds its append lock, the others (in any process) wait in LockAppends, so
    // that what a holder writes at the end of the file after SeekToEnd is neither split nor overwritten.
    // Closing the file releases the lock.
    void LockAppends();
    void UnlockAppends();

    // The full path the file was opened with, in '/' form.
    CString GetFilePath() const { return m_strFileName; }
    CString GetFileName() const;
    CString GetFileTitle() const;
    BOOL GetStatus(CFileStatus& status) const;

    static void Remove(const char* fileName);
    // Fails with accessDenied when newName exists, as on the system the suite was written for.
    static void Rename(const char* oldName, const char* newName);
    // FALSE when nothing exists at the path.
    static BOOL GetStatus(const char* fileName, CFileStatus& status);
    // Sets the read-only attribute (the write permission) and, when not 0, the modification time.
    static void SetStatus(const char* fileName, const CFileStatus& status);

    // The system descriptor, -1 when closed.
    int m_hFile = -1;

protected:
    [[noreturn]] void ThrowErrno() const;
    UINT m_openFlags = 0;
    CString m_strFileName;
};
