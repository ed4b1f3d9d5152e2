/*
 * Collects the matching entries of a folder up front and then steps through the stored result.
 * FindFile splits the name into folder and last element, fills m_entries and leaves m_next at 0,
 * before the first entry. FindNextFile moves m_next on, and the getters read the entry just before
 * it through Current, so they need a FindNextFile call first. Changes on disk after FindFile show
 * up only in a new search.
 */
#include "platform/mfc/CFileFind.h"

#include "platform/mfc/NativePath.h"

#include <algorithm>
#include <dirent.h>
#include <filesystem>
#include <fnmatch.h>
#include <sys/stat.h>

namespace
{
// Seconds from 1601-01-01 (the FILETIME epoch) to 1970-01-01.
constexpr long long kFileTimeEpochOffset = 11644473600LL;

bool HasWildcard(const std::string& name)
{
    return name.find_first_of("*?") != std::string::npos;
}

// The wildcard name as an fnmatch pattern: only * and ? are special.
std::string MatchPattern(const std::string& name)
{
    if (name == "*.*")
        return "*";
    std::string pattern;
    for (char c : name)
    {
        // fnmatch reads brackets as a set of characters; the backslash makes them literal, so
        // a[1]*.txt becomes a\[1\]*.txt and still finds a[1]b.txt.
        if (c == '[' || c == ']')
            pattern += '\\';
        pattern += c;
    }
    return pattern;
}
} // namespace

BOOL CFileFind::FindFile(const char* name, DWORD)
{
    Close();
    std::string path = Vek::platform::NativePath(name && *name ? name : "*.*");
    const size_t slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    const std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    if (leaf.empty())
        return FALSE;

    std::error_code error;
    m_root = std::filesystem::absolute(folder, error).lexically_normal().string();
    if (m_root.size() > 1 && m_root.back() == '/')
        m_root.pop_back();

    const auto add = [&](const std::string& entryName)
    {
        const std::string full = folder + "/" + entryName;
        struct stat info;
        // stat follows a symbolic link; when the target is missing, lstat describes the link
        // itself, so a dangling link is still listed. An entry deleted in the meantime fails both
        // and is left out.
        if (stat(full.c_str(), &info) != 0 && lstat(full.c_str(), &info) != 0)
            return;
        m_entries.push_back({entryName, S_ISDIR(info.st_mode), !(info.st_mode & S_IWUSR),
                             static_cast<ULONGLONG>(info.st_size),
                             static_cast<long long>(info.st_mtim.tv_sec), info.st_mtim.tv_nsec});
    };
    if (!HasWildcard(leaf))
    {
        add(leaf);
        return !m_entries.empty();
    }
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return FALSE;
    const std::string pattern = MatchPattern(leaf);
    while (const dirent* entry = readdir(dir))
    {
        if (fnmatch(pattern.c_str(), entry->d_name, 0) == 0)
            add(entry->d_name);
    }
    closedir(dir);
    // readdir returns entries in no defined order; sorting gives callers the same sequence on
    // every file system.
    std::sort(m_entries.begin(), m_entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return !m_entries.empty();
}

BOOL CFileFind::FindNextFile()
{
    // With 3 entries the calls leave m_next at 1, 2 and 3 and return TRUE, TRUE and FALSE. The
    // third entry is current despite the FALSE, so a loop must handle the entry before it tests
    // the result. Further calls stay on the last entry.
    if (m_next < m_entries.size())
        ++m_next;
    return m_next < m_entries.size();
}

void CFileFind::Close()
{
    m_root.clear();
    m_entries.clear();
    m_next = 0;
}

const CFileFind::Entry* CFileFind::Current() const
{
    return m_next > 0 && m_next <= m_entries.size() ? &m_entries[m_next - 1] : nullptr;
}

CString CFileFind::GetFileName() const
{
    const Entry* entry = Current();
    return entry ? CString(entry->name) : CString();
}

CString CFileFind::GetFilePath() const
{
    const Entry* entry = Current();
    if (!entry)
        return CString();
    return CString(m_root == "/" ? m_root + entry->name : m_root + "/" + entry->name);
}

CString CFileFind::GetFileTitle() const
{
    const CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    // A dot at index 0 does not start an extension: .profile stays whole, while a.tar.gz gives
    // a.tar.
    return dot > 0 ? name.Left(dot) : name;
}

ULONGLONG CFileFind::GetLength() const
{
    const Entry* entry = Current();
    return entry ? entry->size : 0;
}

BOOL CFileFind::GetLastWriteTime(FILETIME* time) const
{
    const Entry* entry = Current();
    if (!entry || !time)
        return FALSE;
    // FILETIME counts steps of 100 ns: 1 second and 500 ns after the start of 1970 gives
    // 11644473601 * 10000000 + 5 = 116444736010000005, which is then split into two 32-bit halves.
    const ULONGLONG ticks =
        static_cast<ULONGLONG>(entry->modifiedSeconds + kFileTimeEpochOffset) * 10000000ULL +
        static_cast<ULONGLONG>(entry->modifiedNanoseconds / 100);
    time->dwLowDateTime = static_cast<DWORD>(ticks);
    time->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return TRUE;
}

BOOL CFileFind::IsDirectory() const
{
    const Entry* entry = Current();
    return entry && entry->directory;
}

BOOL CFileFind::IsReadOnly() const
{
    const Entry* entry = Current();
    return entry && entry->readOnly;
}

BOOL CFileFind::IsDots() const
{
    const Entry* entry = Current();
    return entry && entry->directory && (entry->name == "." || entry->name == "..");
}
