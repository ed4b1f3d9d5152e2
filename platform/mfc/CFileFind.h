// Lists the entries of one folder that match a name with * and ? wildcards, one entry at a time.
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"

#include <string>
#include <vector>

class CFileFind : public CObject
{
public:
    // Starts a search for name (a path whose last element may hold * and ?; "*.*" matches every name,
    // null or empty searches "*.*" in the current folder). TRUE when at least one entry matches;
    // FindNextFile then makes the first one current. Names match case-sensitively, in name order.
    BOOL FindFile(const char* name = nullptr, DWORD flags = 0);
    // Makes the next entry current; FALSE when the entry now current is the last one (or none is left).
    BOOL FindNextFile();
    void Close();

    // The current entry; empty, 0 or FALSE before the first FindNextFile and after Close.
    CString GetFileName() const;
    CString GetFilePath() const;
    CString GetFileTitle() const;
    // The absolute folder that was searched, without a trailing '/'.
    CString GetRoot() const { return CString(m_root); }
    ULONGLONG GetLength() const;
    BOOL GetLastWriteTime(FILETIME* time) const;
    BOOL IsDirectory() const;
    BOOL IsReadOnly() const;
    // "." or "..".
    BOOL IsDots() const;

private:
    struct Entry
    {
        std::string name;
        bool directory;
        bool readOnly;
        ULONGLONG size;
        long long modifiedSeconds;
        long modifiedNanoseconds;
    };
    const Entry* Current() const;

    std::string m_root;
    std::vector<Entry> m_entries;
    size_t m_next = 0;
};
