// The Windows registry calls (ANSI forms) over our own per-hive settings store.
//
// The current user's hive is the file "user.db" in $VEK_REGISTRY_DIR, else in $XDG_CONFIG_HOME/vek,
// else in ~/.config/vek; the local machine's hive is "machine.db" beside it. VEK_REGISTRY_USER_FILE and
// VEK_REGISTRY_MACHINE_FILE name either file directly. The variables are read at each call on a hive
// key, so a test can point them at a fresh folder. There are no registry views: the 32-bit and 64-bit
// view flags reach the same keys.
#pragma once

#include "platform/win32/WinError.h"
#include "platform/win32/WinTypes.h"

#include <string>

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using REGSAM = DWORD;
using LSTATUS = LONG;
using LPDWORD = DWORD*;

inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000001u));
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000002u));

// Value kinds.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

// Access rights of an open key.
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
constexpr REGSAM DELETE = 0x00010000;
constexpr REGSAM READ_CONTROL = 0x00020000;
constexpr REGSAM KEY_READ = 0x00020019;
constexpr REGSAM KEY_WRITE = 0x00020006;
constexpr REGSAM KEY_ALL_ACCESS = 0x000F003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Paths are key names separated by "\"; a name holds at most 255 characters. A null or empty sub-key
// opens the key itself as a new handle.
LSTATUS RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM access,
                        void* security, PHKEY result, LPDWORD disposition);
LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
LSTATUS RegCloseKey(HKEY key);

// A null or empty name is the key's default value.
LSTATUS RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD kind, const BYTE* data, DWORD size);
// With data null only kind and size are reported; a buffer smaller than the value gives ERROR_MORE_DATA,
// the size needed, and leaves the buffer untouched.
LSTATUS RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD kind, LPBYTE data, LPDWORD size);
LSTATUS RegDeleteValueA(HKEY key, LPCSTR name);
// Deletes a key that has no sub-keys (ERROR_ACCESS_DENIED otherwise), with its values.
LSTATUS RegDeleteKeyA(HKEY key, LPCSTR subKey);

// Sub-keys come in name order, values in the order they were first written. Name sizes count
// characters: in, the buffer with its terminator; out, the name without it. Class and time are
// not kept: a class comes back empty and a write time as zero.
LSTATUS RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved, LPSTR keyClass,
                      LPDWORD classSize, FILETIME* lastWriteTime);
LSTATUS RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved, LPDWORD kind,
                      LPBYTE data, LPDWORD dataSize);

namespace Vek::Platform
{
// The file that holds the hive of HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE under the current environment;
// empty for any other key.
std::string RegistryHiveFile(HKEY hive);
} // namespace Vek::Platform
