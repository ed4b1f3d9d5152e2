// File questions and small file operations over path texts: existence, access, sizes, attributes, names.
#pragma once

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

class CFileFind;

// Access rights as the suite asks for them; the generic rights and the file-specific read, write and
// execute bits map to read, write and execute permission.
constexpr DWORD FILE_READ_DATA = 0x0001;
constexpr DWORD FILE_WRITE_DATA = 0x0002;
constexpr DWORD FILE_APPEND_DATA = 0x0004;
constexpr DWORD FILE_EXECUTE = 0x0020;
constexpr DWORD GENERIC_ALL = 0x10000000;
constexpr DWORD GENERIC_EXECUTE = 0x20000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD GENERIC_READ = 0x80000000;

// Something matches the pattern (* and ? allowed in its last element), searched in folder when one is
// given. With a finder the search stays open in it for the caller. False when neither pattern nor folder
// is given, and when a finder comes with a pattern but no folder.
bool FileExists(const char* pattern, const char* folder = nullptr, CFileFind* finder = nullptr);
bool IsDirectory(const char* path);
// True unless a probe file "~1BBC170.tmp" can be created and deleted in the folder.
bool IsFolderReadOnly(const char* folder);
// The effective user holds every permission that desiredAccess asks for (existence when it asks none).
bool HasFileAccess(const char* path, DWORD desiredAccess);
// The file opens with the CFile flags; access denied and sharing violations give false, every other
// CFileException passes to the caller.
bool CanOpenFile(const char* path, UINT openFlags);
// -1 when nothing is there.
LONGLONG GetFileSize64(const char* path);
// 0 when the file's attributes cannot be read or set, 1 when they were already as asked or were set.
BOOL SetReadOnly(const char* path, bool on);
// Clears the CFile attribute bits of mask that the file has; false when it has none of them or is missing.
bool ClearFileAttributes(const char* path, BYTE mask);
// $TMPDIR, else /tmp, with a final '/'.
CString GetTempFolder();
// The path from "from" to "to", as "./x" or "../x". A from with an extension is a file and the path
// starts at its folder; any other from is a folder. Relative inputs count from the current folder.
BOOL GetRelativePath(const char* from, const char* to, CString& out);
// folder/name.extension, or only name.extension; with unique, "name (n).extension" with the first n from
// 1 that does not exist yet.
CString MakeFileName(const char* folder, const char* name, const char* extension, bool fullPath, bool unique);
