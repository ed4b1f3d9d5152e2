// The Windows known folders and the current directory, on Linux's XDG folders.
//
// Each known folder can be pointed elsewhere by an environment variable, read at every call, so that tests
// run in temporary trees:
//   local application data  $LOCALAPPDATA, else $XDG_DATA_HOME, else ~/.local/share
//   the user's documents    $XDG_DOCUMENTS_DIR, else ~/Documents
//   public documents        $VEK_COMMON_DOCUMENTS, else $XDG_DATA_HOME, else ~/.local/share
//   common program files    $VEK_PROGRAM_FILES_COMMON, else /usr/local/share
//   the same, 32-bit view   $VEK_PROGRAM_FILES_COMMON_X86, else the common program files
#pragma once

#include "platform/win32/WinTypes.h"

using HRESULT = LONG;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

constexpr DWORD MAX_PATH = 260;

constexpr int CSIDL_PERSONAL = 0x05;
constexpr int CSIDL_LOCAL_APPDATA = 0x1C;
constexpr int CSIDL_PROGRAM_FILES_COMMON = 0x2B;
constexpr int CSIDL_PROGRAM_FILES_COMMONX86 = 0x2C;
constexpr int CSIDL_COMMON_DOCUMENTS = 0x2E;
// Added to a folder id: create the folder, with its parents, when it is missing.
constexpr int CSIDL_FLAG_CREATE = 0x8000;

// Fills path (MAX_PATH bytes) with the folder; E_INVALIDARG for another folder id, E_FAIL when the folder
// does not exist (and could not be created) or its path does not fit.
HRESULT SHGetFolderPathA(HANDLE owner, int folder, HANDLE token, DWORD flags, LPSTR path);

// The length of the current directory's path; when it does not fit into size bytes, the size needed.
// 0 on failure.
DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer);
