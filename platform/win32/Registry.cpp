/*
 * Serves the Windows registry calls from the per-hive stores, translating handles, backslash paths
 * and caller buffers into the key ids, name lists and byte vectors that RegistryStore works with.
 * Registry calls other than RegCloseKey pass through Resolve, which yields a Target whose error
 * must be checked before its store is used. Opening and creating then walk the split path and
 * register a new handle, which stays valid until RegCloseKey. Results go back through CopyOut and
 * CopyName, which keep the size rules. The handle set is shared between threads under
 * g_handlesMutex; the stores lock their own data.
 */
#include "platform/win32/Registry.h"

#include "platform/win32/RegistryStore.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <pwd.h>
#include <set>
#include <unistd.h>
#include <vector>

using Vek::Platform::RegistryStore;

// An open key: the hive's store, the key's id in it and the rights it was opened with.
struct HKEY__
{
    // Shared ownership keeps the store open while a handle uses it; RegistryStore::Open itself
    // remembers stores only weakly.
    std::shared_ptr<RegistryStore> store;
    RegistryStore::KeyId id;
    REGSAM access;
};

namespace
{
constexpr size_t kMaxKeyNameLength = 255;
// Asking for one of these is enough to fail on a read-only store. KEY_READ (0x20019) contains none
// of them, KEY_WRITE (0x20006) contains two.
constexpr REGSAM kWriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | DELETE;

std::mutex g_handlesMutex;
std::set<HKEY> g_handles;

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string HiveFolder()
{
    // A variable set to an empty string counts as unset here, so the search moves on to the next
    // place.
    if (auto folder = Environment("VEK_REGISTRY_DIR"); !folder.empty())
        return folder;
    if (auto config = Environment("XDG_CONFIG_HOME"); !config.empty())
        return config + "/vek";
    auto home = Environment("HOME");
    if (home.empty())
        if (const passwd* user = getpwuid(getuid()))
            home = user->pw_dir;
    return home + "/.config/vek";
}

bool IsHive(HKEY key)
{
    // These two are fixed numbers cast to pointers, so they must be recognised before anything
    // dereferences the key.
    return key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE;
}

// The key a call works on: a hive's root key with every right, or an open handle.
struct Target
{
    std::shared_ptr<RegistryStore> store;
    RegistryStore::KeyId id = 0;
    REGSAM access = 0;
    LONG error = ERROR_SUCCESS;
};

// A handle without every needed right gives ERROR_ACCESS_DENIED.
Target Resolve(HKEY key, REGSAM needed = 0)
{
    Target target;
    if (IsHive(key))
    {
        // If the store cannot be opened, target.store is null and target.error says why.
        target.store = RegistryStore::Open(Vek::Platform::RegistryHiveFile(key), target.error);
        target.id = RegistryStore::RootKey;
        target.access = KEY_ALL_ACCESS;
        return target;
    }
    // The lock covers both the lookup and the copying of the fields, so RegCloseKey cannot delete
    // the handle in between. Afterwards the Target holds its own reference to the store and
    // outlives the handle.
    std::lock_guard lock(g_handlesMutex);
    if (!g_handles.count(key))
    {
        target.error = ERROR_INVALID_HANDLE;
        return target;
    }
    target.store = key->store;
    target.id = key->id;
    target.access = key->access;
    // All needed bits must be present: a KEY_READ handle asked for KEY_SET_VALUE gives 0x20019 &
    // 0x0002 = 0, which is not 0x0002, so it is denied.
    if ((target.access & needed) != needed)
        target.error = ERROR_ACCESS_DENIED;
    return target;
}

// Splits "a\b\c" into its names; a trailing "\" is allowed, a leading or doubled one is not.
LONG SplitPath(LPCSTR path, std::vector<std::string>& names)
{
    names.clear();
    if (!path || !*path)
        return ERROR_SUCCESS;
    std::string_view rest(path);
    if (rest.front() == '\\')
        return ERROR_BAD_PATHNAME;
    // One separator is dropped, so "a\b\" gives a and b, while "a\\" still leaves "a\" and fails
    // below on the empty second name. A lone "\" has already failed the leading check.
    if (rest.back() == '\\')
        rest.remove_suffix(1);
    while (true)
    {
        const auto separator = rest.find('\\');
        const auto name = rest.substr(0, separator);
        if (name.empty())
            return ERROR_BAD_PATHNAME;
        if (name.size() > kMaxKeyNameLength)
            return ERROR_INVALID_PARAMETER;
        names.emplace_back(name);
        if (separator == std::string_view::npos)
            return ERROR_SUCCESS;
        rest.remove_prefix(separator + 1);
    }
}

// The checks that opening and creating share: the parent, the path and the rights asked for.
LONG PrepareOpen(HKEY key, LPCSTR subKey, REGSAM access, PHKEY result, Target& parent,
                 std::vector<std::string>& names)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    parent = Resolve(key);
    if (parent.error != ERROR_SUCCESS)
        return parent.error;
    if (const LONG error = SplitPath(subKey, names); error != ERROR_SUCCESS)
        return error;
    // Refused at opening, before a handle exists, rather than at the first write.
    if ((access & kWriteRights) && parent.store->IsReadOnly())
        return ERROR_ACCESS_DENIED;
    return ERROR_SUCCESS;
}

HKEY NewHandle(const Target& parent, RegistryStore::KeyId id, REGSAM access)
{
    // The view flags are dropped because both views reach the same keys: 0x20119 is kept as
    // 0x20019. The other rights are taken as asked for, not narrowed to the parent's.
    auto* handle = new HKEY__{parent.store, id, access & ~(KEY_WOW64_32KEY | KEY_WOW64_64KEY)};
    std::lock_guard lock(g_handlesMutex);
    g_handles.insert(handle);
    return handle;
}

LONG CopyOut(const std::vector<BYTE>& bytes, LPBYTE data, LPDWORD size)
{
    // A non-null data needs a non-null size, which the callers check first. For a 4-byte value and
    // a 2-byte buffer, size becomes 4 and ERROR_MORE_DATA is returned.
    const auto needed = static_cast<DWORD>(bytes.size());
    if (data)
    {
        if (*size < needed)
        {
            *size = needed;
            return ERROR_MORE_DATA;
        }
        // An empty vector may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (needed)
            std::memcpy(data, bytes.data(), needed);
    }
    if (size)
        *size = needed;
    return ERROR_SUCCESS;
}

LONG CopyName(const std::string& text, LPSTR name, LPDWORD nameSize)
{
    if (!name || !nameSize)
        return ERROR_INVALID_PARAMETER;
    // The terminator needs room too: "abc" fails with a size of 3, and with 4 it is copied and 3
    // is reported. On failure the size is left as it was.
    if (text.size() + 1 > *nameSize)
        return ERROR_MORE_DATA;
    std::memcpy(name, text.c_str(), text.size() + 1);
    *nameSize = static_cast<DWORD>(text.size());
    return ERROR_SUCCESS;
}

// A miss on a key that another handle deleted meanwhile is reported as such, as Windows does.
LONG MissOn(const Target& target, LONG error)
{
    // Deleting a key removes its values with it, so the value lookup alone cannot tell a missing
    // value from a missing key.
    if (error == ERROR_FILE_NOT_FOUND && !target.store->KeyExists(target.id))
        return ERROR_KEY_DELETED;
    return error;
}
} // namespace

namespace Vek::Platform
{
std::string RegistryHiveFile(HKEY hive)
{
    if (hive == HKEY_CURRENT_USER)
    {
        auto file = Environment("VEK_REGISTRY_USER_FILE");
        return file.empty() ? HiveFolder() + "/user.db" : file;
    }
    if (hive == HKEY_LOCAL_MACHINE)
    {
        auto file = Environment("VEK_REGISTRY_MACHINE_FILE");
        return file.empty() ? HiveFolder() + "/machine.db" : file;
    }
    return {};
}
} // namespace Vek::Platform

LSTATUS RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM access, void*, PHKEY result,
                        LPDWORD disposition)
{
    Target parent;
    std::vector<std::string> names;
    if (const LONG error = PrepareOpen(key, subKey, access, result, parent, names); error != ERROR_SUCCESS)
        return error;

    RegistryStore::KeyId id = 0;
    bool created = false;
    LONG error;
    // Without the right to create, an existing key can still be opened; a missing one is reported
    // as denied access rather than as not found.
    if (parent.access & KEY_CREATE_SUB_KEY)
        error = parent.store->CreateKey(parent.id, names, id, created);
    else if ((error = parent.store->FindKey(parent.id, names, id)) == ERROR_FILE_NOT_FOUND)
        error = ERROR_ACCESS_DENIED;
    if (error != ERROR_SUCCESS)
        return error;
    *result = NewHandle(parent, id, access);
    if (disposition)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
}

LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM access, PHKEY result)
{
    Target parent;
    std::vector<std::string> names;
    if (const LONG error = PrepareOpen(key, subKey, access, result, parent, names); error != ERROR_SUCCESS)
        return error;
    RegistryStore::KeyId id = 0;
    if (const LONG error = parent.store->FindKey(parent.id, names, id); error != ERROR_SUCCESS)
        return error;
    *result = NewHandle(parent, id, access);
    return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY key)
{
    if (IsHive(key))
        return ERROR_SUCCESS;
    {
        std::lock_guard lock(g_handlesMutex);
        // Erasing under the lock lets just one of two concurrent closes reach the delete; the
        // other gets ERROR_INVALID_HANDLE.
        if (!g_handles.erase(key))
            return ERROR_INVALID_HANDLE;
    }
    delete key;
    return ERROR_SUCCESS;
}

LSTATUS RegSetValueExA(HKEY key, LPCSTR name, DWORD, DWORD kind, const BYTE* data, DWORD size)
{
    const Target target = Resolve(key, KEY_SET_VALUE);
    if (target.error != ERROR_SUCCESS)
        return target.error;
    // Null data with size zero is accepted and stores an empty value.
    if (!data && size)
        return ERROR_INVALID_PARAMETER;
    // MissOn is not needed here: writing to a deleted key breaks the store's foreign key, which
    // already comes back as ERROR_KEY_DELETED.
    return target.store->SetValue(target.id, name ? name : "", kind, data, size);
}

LSTATUS RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD, LPDWORD kind, LPBYTE data, LPDWORD size)
{
    if (data && !size)
        return ERROR_INVALID_PARAMETER;
    const Target target = Resolve(key, KEY_QUERY_VALUE);
    if (target.error != ERROR_SUCCESS)
        return target.error;
    RegistryStore::Value value;
    if (const LONG error = target.store->GetValue(target.id, name ? name : "", value); error != ERROR_SUCCESS)
        return MissOn(target, error);
    // Set before the copy, so the kind is known even when the buffer turns out too small.
    if (kind)
        *kind = value.kind;
    return CopyOut(value.data, data, size);
}

LSTATUS RegDeleteValueA(HKEY key, LPCSTR name)
{
    const Target target = Resolve(key, KEY_SET_VALUE);
    if (target.error != ERROR_SUCCESS)
        return target.error;
    return MissOn(target, target.store->DeleteValue(target.id, name ? name : ""));
}

LSTATUS RegDeleteKeyA(HKEY key, LPCSTR subKey)
{
    // Null is refused, but an empty string passes and names the key itself.
    if (!subKey)
        return ERROR_INVALID_PARAMETER;
    const Target parent = Resolve(key);
    if (parent.error != ERROR_SUCCESS)
        return parent.error;
    std::vector<std::string> names;
    if (const LONG error = SplitPath(subKey, names); error != ERROR_SUCCESS)
        return error;
    RegistryStore::KeyId id = 0;
    if (const LONG error = parent.store->FindKey(parent.id, names, id); error != ERROR_SUCCESS)
        return error;
    // The store makes the remaining refusals: a hive's root, a key with sub-keys and a read-only
    // store all give ERROR_ACCESS_DENIED.
    return parent.store->DeleteKey(id);
}

LSTATUS RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPSTR keyClass,
                      LPDWORD classSize, FILETIME* lastWriteTime)
{
    const Target target = Resolve(key, KEY_ENUMERATE_SUB_KEYS);
    if (target.error != ERROR_SUCCESS)
        return target.error;
    std::string found;
    // The index is a position in the current order, not a lasting id: after deleting the first of
    // a, b and c, index 0 means b.
    if (const LONG error = target.store->SubKeyAt(target.id, index, found); error != ERROR_SUCCESS)
        return error;
    if (const LONG error = CopyName(found, name, nameSize); error != ERROR_SUCCESS)
        return error;
    // The terminator is written only if the class buffer has room for at least one character.
    if (keyClass && classSize && *classSize)
        keyClass[0] = '\0';
    if (classSize)
        *classSize = 0;
    if (lastWriteTime)
        *lastWriteTime = FILETIME{};
    return ERROR_SUCCESS;
}

LSTATUS RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPDWORD kind, LPBYTE data,
                      LPDWORD dataSize)
{
    if (data && !dataSize)
        return ERROR_INVALID_PARAMETER;
    const Target target = Resolve(key, KEY_QUERY_VALUE);
    if (target.error != ERROR_SUCCESS)
        return target.error;
    RegistryStore::Value value;
    if (const LONG error = target.store->ValueAt(target.id, index, value); error != ERROR_SUCCESS)
        return error;
    // The name size is overwritten with the length, so callers must reset it before each call.
    // "Path" in a 5-character buffer sets it to 4, and a retry with 4 would fail. This holds even
    // when the data copy below returns ERROR_MORE_DATA.
    if (const LONG error = CopyName(value.name, name, nameSize); error != ERROR_SUCCESS)
        return error;
    if (kind)
        *kind = value.kind;
    return CopyOut(value.data, data, dataSize);
}
