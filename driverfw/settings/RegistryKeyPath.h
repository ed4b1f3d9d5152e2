// The registry key paths of the suite's products, versions and components.
#pragma once

#include "platform/mfc/CString.h"

// "\VALDo" and the like, empty for an unknown product id.
CString GetProductSubKey(int product);
// The product's version as "\%.1lf", empty for an unknown product id.
CString GetProductVersionSubKey(int product);
// "\Core", "\Drivers" and the like, empty for an unknown component id.
CString GetComponentSubKey(int component);

// "Software\VEK", the product, version and component sub-keys, then "\subKey" when subKey is not empty
// and, only behind it, "\subKey2" when that is not empty. Never holds the "\Settings" of a provider's key.
CString BuildRegistryKeyPath(const char* subKey, const char* subKey2, int product, int component);
