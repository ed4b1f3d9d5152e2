// One registry hive kept in its own SQLite file, shared safely by every process that opens it.
#pragma once

#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Vek::Platform
{
// Keys form a tree under the hive's root key and are addressed by id; names are compared without
// case (ASCII and the letters of Windows-1252) and kept as first written. Values are a kind and raw
// bytes. Every call is one transaction, so writers in other processes never lose each other's work.
// All results are Win32 error codes (ERROR_SUCCESS on success).
class RegistryStore
{
public:
    using KeyId = int64_t;
    static constexpr KeyId RootKey = 1;

    struct Value
    {
        std::string name;
        DWORD kind = 0;
        std::vector<BYTE> data;
    };

    // The store of that file, shared within the process; the file and its folder are created
    // owner-only when missing, and a file that cannot be written is opened read-only.
    static std::shared_ptr<RegistryStore> Open(const std::string& file, LONG& error);

    ~RegistryStore();
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    // Walks the names from parent; ERROR_FILE_NOT_FOUND when a key on the way is missing.
    LONG FindKey(KeyId parent, const std::vector<std::string>& names, KeyId& key);
    // Walks the names from parent, creating the missing keys; created tells whether the last was new.
    // A key deeper than 512 levels below the root cannot be created (ERROR_BADKEY).
    LONG CreateKey(KeyId parent, const std::vector<std::string>& names, KeyId& key, bool& created);
    // Deletes a key without sub-keys, with its values; ERROR_ACCESS_DENIED when it has sub-keys.
    LONG DeleteKey(KeyId key);
    bool KeyExists(KeyId key);
    // The index-th sub-key in name order; ERROR_NO_MORE_ITEMS past the end.
    LONG SubKeyAt(KeyId key, DWORD index, std::string& name);

    LONG SetValue(KeyId key, std::string_view name, DWORD kind, const BYTE* data, size_t size);
    LONG GetValue(KeyId key, std::string_view name, Value& value);
    LONG DeleteValue(KeyId key, std::string_view name);
    // The index-th value in the order the values were first written; ERROR_NO_MORE_ITEMS past the end.
    LONG ValueAt(KeyId key, DWORD index, Value& value);

    bool IsReadOnly() const;

private:
    struct Impl;
    explicit RegistryStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

// The name as the store compares it: ASCII and Windows-1252 letters in upper case.
std::string FoldRegistryName(std::string_view name);
} // namespace Vek::Platform
