// Folders: known folders, listing, creation, copying and deleting of folder trees.
#pragma once

#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"

// Symbolic links inside a tree are never followed out of it: listing does not descend into a linked
// folder, copying copies a link as a link, and deleting removes the link, not what it points to.

// The known folder (a CSIDL of platform/win32/KnownFolders.h) joined with subPath. True when that is an
// existing folder, or, with create, when it could be made. False, with out unchanged, when the known folder
// is not available.
bool GetKnownFolderPath(int csidl, const char* subPath, CString& out, bool create);
// Empty when the folder is not available.
CString GetCommonProgramFilesFolder();
CString GetDocumentsFolder();
// The local application-data folder; with withMakerFolder its "VEK" folder, created when missing.
CString GetLocalAppDataFolder(bool withMakerFolder);

// The full path of the first entry of folder/pattern that is a file; empty when there is none.
CString FindFirstFileIn(const char* folder, const char* pattern);
// Empties out and lists the folders that match pattern, each followed (recursive) by the folders below it.
// True when out holds anything.
bool ListFolders(CStringArray& out, const char* folder, const char* pattern, bool recursive, bool fullPaths);
// Empties out and lists the files that match pattern in folder and (recursive) in every folder below it.
bool ListFiles(CStringArray& out, const char* folder, const char* pattern, bool recursive, bool fullPaths);

// Creates the folder with every missing parent; true when it exists afterwards. A drive prefix ("C:")
// that is not an existing folder gives false. Folders created before a failure stay.
bool CreateFolderPath(const char* path);
// Linux has no \\server\share roots: the same as CreateFolderPath.
bool CreateFolderPathUnc(const char* path);
// Whether the file could be created, found out by creating it (and its missing folders) and removing all
// of that again. An existing file gives true at once.
bool CanCreateFile(const char* path);

// Deletes every file and folder below folder; the folder itself stays. Errors are ignored.
void DeleteFolderContents(const char* folder);
// Copies the entries of source into target, overwriting files; with recursive also the folders below.
// A missing source copies nothing and gives true. failedPath (when given) receives the source path of the
// first entry that failed; stopAtFirstError ends there. The result is that of the last entry.
bool CopyFolderTree(const char* source, const char* target, bool recursive, bool stopAtFirstError,
                    CString* failedPath);
bool CopyFolder(const char* source, const char* target, bool recursive);
