/*
 * Tests, deletes, copies and migrates whole keys of the current user, at paths built from ids or
 * asked from two providers. Copying is recursive: CopyKeyTree creates the destination key,
 * CopyValues fills it, and CopySubKeys calls CopyKeyTree again for each sub-key. The first error
 * ends a copy and is passed up, so a failed copy can leave part of the tree behind. Callers of
 * CopyKeyTree open and close the keys they pass in; it closes only the key it created.
 */
#include "driverfw/settings/RegistryMaintenance.h"

#include "driverfw/settings/RegistryKeyPath.h"

#include <vector>

namespace
{
constexpr DWORD kValueNameBytes = 261;
constexpr DWORD kFirstDataBytes = 1024;
constexpr int kDataTries = 3;

// Closes the key when the scope ends, whichever way it ends.
class KeyCloser
{
public:
    explicit KeyCloser(HKEY key) : m_key(key) {}
    ~KeyCloser()
    {
        if (m_key)
            RegCloseKey(m_key);
    }
    KeyCloser(const KeyCloser&) = delete;
    KeyCloser& operator=(const KeyCloser&) = delete;

private:
    HKEY m_key;
};

LONG CopyValues(HKEY source, HKEY destination)
{
    std::vector<BYTE> data(kFirstDataBytes);
    for (DWORD index = 0;; ++index)
    {
        char name[kValueNameBytes];
        DWORD kind = 0;
        DWORD size = 0;
        // Starts as "more data" to enter the loop. A value of 3000 bytes fails against the first
        // 1024, the call reports the size needed, and the second try has room for it. One more try
        // covers a value that grew in between.
        LONG error = ERROR_MORE_DATA;
        for (int tries = 0; error == ERROR_MORE_DATA && tries < kDataTries; ++tries)
        {
            if (tries > 0)
                data.resize(size);
            // Both sizes are overwritten by the call with the lengths it found, so they are set
            // again before each try.
            DWORD nameSize = sizeof name;
            size = static_cast<DWORD>(data.size());
            error = RegEnumValueA(source, index, name, &nameSize, nullptr, &kind, data.data(), &size);
        }
        if (error == ERROR_NO_MORE_ITEMS)
            return ERROR_SUCCESS;
        if (error != ERROR_SUCCESS)
            return error;
        // Passes on the value's own type and the bytes read, not the length of the buffer, which
        // may be larger after an earlier value.
        if ((error = RegSetValueExA(destination, name, 0, kind, data.data(), size)) != ERROR_SUCCESS)
            return error;
    }
}

// destinationParent and name serve only to recognise the key being written; the sub-keys
// themselves go below destination.
LONG CopySubKeys(HKEY source, HKEY destinationParent, HKEY destination, const CString& name)
{
    for (DWORD index = 0;; ++index)
    {
        char subName[kValueNameBytes];
        DWORD nameSize = sizeof subName;
        LONG error = RegEnumKeyExA(source, index, subName, &nameSize, nullptr, nullptr, nullptr, nullptr);
        if (error == ERROR_NO_MORE_ITEMS)
            return ERROR_SUCCESS;
        if (error != ERROR_SUCCESS)
            return error;
        // A key copied into itself must not copy its own copy.
        if (source == destinationParent && name.CompareNoCase(subName) == 0)
            continue;
        HKEY sub = nullptr;
        if ((error = RegOpenKeyExA(source, subName, 0, KEY_ALL_ACCESS, &sub)) != ERROR_SUCCESS)
            return error;
        error = CVEKRegistry::CopyKeyTree(sub, destination, CString(subName));
        // Closed before either error is looked at, so no return leaks the key. An error of the
        // copy outranks one of the close.
        const LONG closed = RegCloseKey(sub);
        if (error != ERROR_SUCCESS)
            return error;
        if (closed != ERROR_SUCCESS)
            return closed;
    }
}
} // namespace

LONG CVEKRegistry::CopyKeyTree(HKEY source, HKEY destinationParent, const CString& name)
{
    HKEY destination = nullptr;
    // An existing destination key is opened, not emptied: values of the same name are overwritten
    // and others stay.
    if (const LONG error = RegCreateKeyExA(destinationParent, name, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                           KEY_ALL_ACCESS, nullptr, &destination, nullptr);
        error != ERROR_SUCCESS)
        return error;
    const KeyCloser closer(destination);
    if (const LONG error = CopyValues(source, destination); error != ERROR_SUCCESS)
        return error;
    return CopySubKeys(source, destinationParent, destination, name);
}

void CVEKRegistry::MigrateSettings(int product)
{
    constexpr int kOldProduct = 1;
    // Migrates only from product 1 to product 2, and only while product 2 has no key, so existing
    // settings are never overwritten and a second call does nothing.
    if (product != 2 || RegistryKeyExists(nullptr, product, 0) || !RegistryKeyExists(nullptr, kOldProduct, 0))
        return;
    HKEY source = nullptr, parent = nullptr;
    // Both products have the sub-key "\VALDo", so this parent exists whenever the source does and
    // need not be created. The copy goes from its "7.0" to its "8.0".
    const CString productPath = CString("Software\\VEK") + GetProductSubKey(product);
    if (RegOpenKeyExA(HKEY_CURRENT_USER, BuildRegistryKeyPath(nullptr, nullptr, kOldProduct, 0), 0, KEY_READ,
                      &source) == ERROR_SUCCESS)
    {
        if (RegOpenKeyExA(HKEY_CURRENT_USER, productPath, 0, KEY_ALL_ACCESS, &parent) == ERROR_SUCCESS)
        {
            // The version sub-key without its leading "\".
            CopyKeyTree(source, parent, GetProductVersionSubKey(product).Mid(1));
            RegCloseKey(parent);
        }
        RegCloseKey(source);
    }
}

CString GetProductRegistryName(int product, int component)
{
    return CString("VEK") + GetProductSubKey(product) + GetProductVersionSubKey(product) +
           GetComponentSubKey(component);
}

bool RegistryKeyExists(const char* subKey, int product, int component)
{
    HKEY key = nullptr;
    // A key that exists but cannot be opened for reading values counts as missing.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, BuildRegistryKeyPath(subKey, nullptr, product, component), 0,
                      KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

void DeleteSettingsTree(const char* subKey, int product, int component)
{
    // The ids set the reach: without a sub-key and with component 0, product 2 loses all of
    // "Software\VEK\VALDo\8.0", and an unknown product id leaves just "Software\VEK".
    DeleteRegistryKeyTree(HKEY_CURRENT_USER, BuildRegistryKeyPath(subKey, nullptr, product, component));
}

void DeleteSettingsTree(const char* subKey, const CString& subKey2, int product, int component)
{
    // An empty subKey drops subKey2 as well, so the whole component key is deleted, not just the
    // part subKey2 names.
    DeleteRegistryKeyTree(HKEY_CURRENT_USER, BuildRegistryKeyPath(subKey, subKey2, product, component));
}

bool DeleteSettingsValue(const char* subKey, const CString& subKey2, const CString& name, int product,
                         int component)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, BuildRegistryKeyPath(subKey, subKey2, product, component), 0,
                      DELETE | KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return false;
    const bool deleted = RegDeleteValueA(key, name) == ERROR_SUCCESS;
    RegCloseKey(key);
    return deleted;
}

bool CopySettings(CVEKRegistry* source, CVEKRegistry* destination, const CString& name)
{
    const CString sourcePath = source->GetKeyPath();
    const CString destinationPath = destination->GetKeyPath();
    // Compared without case, as the registry treats names, and before any key is opened.
    if (sourcePath.CompareNoCase(destinationPath) == 0)
        return name.IsEmpty();
    HKEY from = nullptr, to = nullptr;
    bool copied = false;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, sourcePath, 0, KEY_READ, &from) == ERROR_SUCCESS &&
        RegOpenKeyExA(HKEY_CURRENT_USER, destinationPath, 0, KEY_ALL_ACCESS, &to) == ERROR_SUCCESS)
        copied = CVEKRegistry::CopyKeyTree(from, to, name) == ERROR_SUCCESS;
    // Each key is tested by itself, because the source may be open when opening the destination
    // failed.
    if (from)
        RegCloseKey(from);
    if (to)
        RegCloseKey(to);
    return copied;
}
