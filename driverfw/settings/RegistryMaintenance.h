// Whole-key work on the suite's settings: existence, deletion, copying and moving to a new version.
#pragma once

#include "driverfw/settings/CVEKRegistry.h"

// "VEK" with the product, version and component sub-keys: the key path without its "Software\".
CString GetProductRegistryName(int product, int component);

// Whether HKEY_CURRENT_USER holds the key of the sub-key, product and component.
bool RegistryKeyExists(const char* subKey, int product, int component);

// Deletes the key of the sub-key(s), product and component with everything below it.
void DeleteSettingsTree(const char* subKey, int product, int component);
void DeleteSettingsTree(const char* subKey, const CString& subKey2, int product, int component);

// Deletes a value of the key itself (no "\Settings" behind it); true when it was deleted.
bool DeleteSettingsValue(const char* subKey, const CString& subKey2, const CString& name, int product,
                         int component);

// Copies the tree of source's key into name below destination's key. Two providers on the same key
// copy nothing: true for an empty name, false otherwise.
bool CopySettings(CVEKRegistry* source, CVEKRegistry* destination, const CString& name);
