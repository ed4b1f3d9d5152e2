/*
 * Builds registry key paths by joining one fragment for each id, each with its own leading
 * backslash. An unknown id gives an empty fragment, so it drops out of the path without leaving a
 * doubled separator.
 */
#include "driverfw/settings/RegistryKeyPath.h"

namespace
{
struct Product
{
    const char* subKey;
    double version; // 0 when the product has no version sub-key
};

Product ProductOf(int product)
{
    switch (product)
    {
    case 1:
        return {"\\VALDo", 7.0};
    case 2:
        return {"\\VALDo", 8.0};
    case 3:
        return {"\\Pindel", 2.0};
    // Kept as the single-precision value it always was; it still prints as 1.1.
    case 4:
        return {"\\Lanterby", static_cast<double>(1.1f)};
    case 5:
        return {"\\Wimbrant", 1.0};
    case 6:
        return {"\\MELDO", 1.0};
    case 7:
        return {"\\Utilities", 1.0};
    case 8:
        return {"\\Vrisk", 2.0};
    case 9:
        return {"\\Tobrin", 2.0};
    // Registry names ignore case, so products 1, 2 and 11 share one product key and differ only in
    // the version below it.
    case 11:
        return {"\\Valdo", 9.0};
    default:
        return {"", 0.0};
    }
}
} // namespace

CString GetProductSubKey(int product)
{
    return CString(ProductOf(product).subKey);
}

CString GetProductVersionSubKey(int product)
{
    CString text;
    if (const double version = ProductOf(product).version; version != 0.0)
        text.Format("\\%.1lf", version);
    return text;
}

CString GetComponentSubKey(int component)
{
    // Indexed by the component id; the empty first entry only keeps ids and positions in step.
    static const char* const subKeys[] = {
        "",         "\\Core",  "\\Displays", "\\Drivers", "\\Processing", "\\Utilities", "\\Calibration",
        "\\Import", "\\Export"};
    return CString(component >= 1 && component <= 8 ? subKeys[component] : "");
}

CString BuildRegistryKeyPath(const char* subKey, const char* subKey2, int product, int component)
{
    CString path("Software\\VEK");
    path += GetProductSubKey(product);
    path += GetProductVersionSubKey(product);
    path += GetComponentSubKey(component);
    // Sub-key "Main" with product 2 and component 3 gives "Software\VEK\VALDo\8.0\Drivers\Main".
    if (subKey && *subKey)
    {
        path.AppendFormat("\\%s", subKey);
        if (subKey2 && *subKey2)
            path.AppendFormat("\\%s", subKey2);
    }
    return path;
}
