/*
 * Looks up folders and versions in the registry, trying several places in turn where one may hold
 * nothing. The Tobrin functions use a short-lived CVEKRegistry for each hive and view, while
 * GetInstallDir and the two ReadRegistry functions open keys directly and close them before they
 * return. ParseVersionNumber turns sub-key names into comparable numbers, by which ChooseVersion
 * picks the version whose folder GetInstallDir reads. GetReleaseVersion works on the registry
 * object it is called on and replaces that object's open key.
 */
#include "driverfw/settings/ProductLookups.h"

#include "core/log/VLog.h"
#include "driverfw/settings/CVEKRegistry.h"
#include "platform/win32/VersionResource.h"

#include <cctype>
#include <climits>
#include <stdexcept>

namespace
{
constexpr int kTobrinProduct = 9;
constexpr const char* kTobrinDataValue = "VEK_TOBRIN2_DATA";
constexpr const char* kTobrinProgramValue = "VEK_TOBRIN2_PATH";
constexpr int kKolvaneProduct = 10;
constexpr DWORD kInstallDirBytes = 256;

// Reads an optionally signed decimal number at pos as %d would; false when there is none.
bool ReadNumber(const std::string& text, size_t& pos, int& value)
{
    // White space and a sign are consumed even when no digit follows; value is written only on
    // success, so the caller's zero stays.
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
        ++pos;
    const bool negative = pos < text.size() && text[pos] == '-';
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
        ++pos;
    if (pos >= text.size() || !std::isdigit(static_cast<unsigned char>(text[pos])))
        return false;
    long long number = 0;
    // Clamping after each digit keeps the sum far from overflow however long the number is, and
    // the remaining digits are still consumed: 99999999999 gives 2147483647.
    for (; pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])); ++pos)
        number = std::min<long long>(number * 10 + (text[pos] - '0'), INT_MAX);
    value = static_cast<int>(negative ? -number : number);
    return true;
}

bool ReadTobrinValue(HKEY hive, bool use32BitView, const char* name, CString& value)
{
    CVEKRegistry registry(kTobrinProduct, 0, hive, use32BitView);
    return registry.ReadString(name, value) != 0;
}

bool ReadTobrinFolder(const char* name, CString& value)
{
    // The chain stops at the first place that holds the value, so a folder set for the user
    // overrides the one set for the machine.
    return ReadTobrinValue(HKEY_CURRENT_USER, false, name, value) ||
           ReadTobrinValue(HKEY_LOCAL_MACHINE, false, name, value) ||
           ReadTobrinValue(HKEY_LOCAL_MACHINE, true, name, value);
}

bool WriteTobrinFolder(const char* name, const CString& value)
{
    CVEKRegistry machine(kTobrinProduct, 0, HKEY_LOCAL_MACHINE, false);
    CVEKRegistry user(kTobrinProduct, 0, HKEY_CURRENT_USER, false);
    // An exception counts as a failed write, so trouble with one hive does not keep the other from
    // being written.
    const auto guarded = [&](CVEKRegistry& registry)
    {
        try
        {
            return registry.WriteString(name, value) != 0;
        }
        catch (...)
        {
            return false;
        }
    };
    const bool machineWritten = guarded(machine);
    // The user's write stands on the left so that it runs even after the machine's succeeded. The
    // result is true when at least one of them was written.
    return guarded(user) || machineWritten;
}

// The version sub-key of the product to use, or an empty text.
std::string ChooseVersion(HKEY product, const std::string& minVersion, const std::string& maxVersion)
{
    const VersionNumber highest(maxVersion);
    // The minimum is the first candidate. When no sub-key qualifies, its own text comes back, and
    // the open in GetInstallDir decides whether such a key exists.
    VersionNumber best(minVersion);
    for (DWORD index = 0;; ++index)
    {
        // Registry key names have at most 255 characters, so the buffer holds any of them with its
        // closing zero.
        char name[256];
        DWORD size = sizeof name;
        if (RegEnumKeyExA(product, index, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        const VersionNumber current{std::string(name)};
        // Versions below the best so far are passed over. With minimum "9.0", maximum "11.0" and
        // sub-keys 8.5, 9.5, 10.0 and 11.0, 8.5 is too low, 9.5 and then 10.0 become the best, and
        // 11.0 fails the next test: the result is "10.0". Comparing the names as text would have
        // put "10.0" below "9.5".
        if (!best.text.empty() && CString(current.text.c_str()).CompareNoCase(best.text.c_str()) != 0 &&
            current < best)
            continue;
        if (!highest.text.empty() && !(current < highest))
            continue;
        best = current;
    }
    return best.text;
}
} // namespace

std::array<int, 4> ParseVersionNumber(const std::string& text)
{
    std::array<int, 4> parts{};
    size_t pos = 0;
    for (size_t i = 0; i < parts.size(); ++i)
    {
        if (i > 0)
        {
            if (pos >= text.size())
                break;
            // Any single character passes as the separator, so "9-5" reads as 9, 5 and not as 9,
            // -5. In "9..5" the second dot is no number, which gives 9, 0, 0, 0.
            ++pos;
        }
        if (!ReadNumber(text, pos, parts[i]))
            break;
    }
    return parts;
}

bool ReadTobrinDataFolderFromMachine(CString& value)
{
    // Asks the local machine's default view alone, without the user's value or the 32-bit view
    // that ReadTobrinDataFolder also tries.
    return ReadTobrinValue(HKEY_LOCAL_MACHINE, false, kTobrinDataValue, value);
}

bool ReadTobrinDataFolder(CString& value)
{
    return ReadTobrinFolder(kTobrinDataValue, value);
}
bool ReadTobrinProgramFolder(CString& value)
{
    return ReadTobrinFolder(kTobrinProgramValue, value);
}
bool WriteTobrinDataFolder(const CString& value)
{
    return WriteTobrinFolder(kTobrinDataValue, value);
}
bool WriteTobrinProgramFolder(const CString& value)
{
    return WriteTobrinFolder(kTobrinProgramValue, value);
}

std::string GetInstallDir(const int& product, const std::string& minVersion, const std::string& maxVersion)
{
    if (product != kKolvaneProduct)
        throw std::runtime_error("This function is not yet implemented for the passed product");
    CString path;
    path.Format("SOFTWARE\\VEK\\%s", "Kolvane");
    HKEY productKey = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS, &productKey) !=
        ERROR_SUCCESS)
        return {};
    std::string result;
    const std::string version = ChooseVersion(productKey, minVersion, maxVersion);
    HKEY versionKey = nullptr;
    // An empty version must not reach the open: an empty sub-key name opens the product key
    // itself, and its values would be read instead.
    if (!version.empty() &&
        RegOpenKeyExA(productKey, version.c_str(), 0, KEY_QUERY_VALUE, &versionKey) == ERROR_SUCCESS)
    {
        // Zeroed and one byte longer than the size given to the query, so the text ends in a zero
        // even when the stored value has none. A value of more than 256 bytes fails the query and
        // leaves the result empty.
        char folder[kInstallDirBytes + 1] = {};
        DWORD size = kInstallDirBytes;
        if (RegQueryValueExA(versionKey, "InstallDir", nullptr, nullptr, reinterpret_cast<BYTE*>(folder),
                             &size) == ERROR_SUCCESS)
            result = folder;
        RegCloseKey(versionKey);
    }
    RegCloseKey(productKey);
    return result;
}

bool ReadRegistryString(HKEY root, const CString& subKey, const CString& name, CString& value)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, subKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    const bool read = Vek::driverfw::QueryRegistryText(key, name, value) != 0;
    RegCloseKey(key);
    return read;
}

bool ReadRegistryDword(HKEY root, const CString& subKey, const CString& name, DWORD* value)
{
    HKEY key = nullptr;
    // The pointer is tested before the open, so the early return leaves no key open.
    if (!value || RegOpenKeyExA(root, subKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    // Tells the query how much room there is: a value of more than four bytes fails instead of
    // running past the caller's variable.
    DWORD size = sizeof *value;
    const bool read =
        RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return read;
}

CString Vek::driverfw::FormatReleaseVersion(const std::string& productVersion, const std::string& fileVersion)
{
    CString text;
    if (!productVersion.empty())
        text.Format("%s.%s", productVersion.c_str(),
                    fileVersion.empty() ? "0000.00.00.0" : fileVersion.c_str());
    return text;
}

bool CVEKRegistry::GetReleaseVersion(CString productName, CString version, CString* releaseVersion, bool show)
{
    // The key this object held is given up and not restored. After the call m_key is the version's
    // key on the local machine, or null when that could not be opened.
    if (m_key)
        RegCloseKey(m_key);
    m_key = nullptr;
    CString path;
    path.Format("Software\\VEK\\%s\\%s", productName.GetString(), version.GetString());
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_QUERY_VALUE, &m_key) != ERROR_SUCCESS)
        m_key = nullptr;

    CString text;
    if (m_key)
        GetString("Release Version", text, "");
    // Reached when the key is missing, when the value cannot be read and also when it is stored
    // empty. Neither productName nor version enters this fallback.
    if (text.IsEmpty())
        text = Vek::driverfw::FormatReleaseVersion(Vek::platform::QueryVersionString("ProductVersion"),
                                                   Vek::platform::QueryVersionString("FileVersion"));
    if (show)
        VLog::Log(text.IsEmpty() ? VLog::Warning : VLog::Info,
                  "Product: %s\nVersion: %s\nProduct Release Version: %s", productName.GetString(),
                  version.GetString(), text.IsEmpty() ? "[NOT FOUND]" : text.GetString());
    // Assigned on failure too, so a false return leaves an empty text in the caller's variable,
    // not its old one.
    if (releaseVersion)
        *releaseVersion = text;
    return !text.IsEmpty();
}
