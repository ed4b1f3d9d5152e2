/*
 * Keeps named values under one registry key and deletes whole key trees. OpenKey chooses the key
 * and holds its handle in m_key, which the writes and reads share until the next OpenKey or the
 * destructor closes it. Numbers reach the registry through SetValue and QueryValue, which turn
 * error codes into 1 or 0 and give 0 while no key is open. The Get methods run the matching Read
 * method and supply a default when it gives 0.
 */
#include "driverfw/settings/CVEKRegistry.h"

#include "driverfw/settings/RegistryKeyPath.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CVEKRegistry, CObject)

namespace
{
// Create or open, query, set value, create and enumerate sub-keys, notify.
constexpr REGSAM kProviderAccess = 0x2001F;
// The largest text a provider reads, terminator included.
constexpr DWORD kMaxTextBytes = 260;
// Writing and reading a byte array must build the same count name from this; with another suffix,
// arrays already stored would be read as missing.
constexpr const char* kByteArraySizeSuffix = "-size of bytearray";
constexpr UINT kPlacementLength = sizeof(WINDOWPLACEMENT);

// Registry calls give 0 for success, the provider's methods give 1, so the sense is turned round
// here.
int Succeeded(LONG error)
{
    return error == ERROR_SUCCESS ? 1 : 0;
}

// The read's result; on failure the default goes to the destination.
template <class T> int OrDefault(int result, T& value, const T& defaultValue)
{
    // The result stays 0 after the default is filled in, so the caller can still tell a default
    // from a stored value.
    if (!result)
        value = defaultValue;
    return result;
}
} // namespace

CVEKRegistry::CVEKRegistry(int product, int component, HKEY hive, bool use32BitView)
{
    // A constructor has no result to pass on: when the key cannot be opened, m_key stays null and
    // SetValue, QueryValue and DeleteValue give 0.
    OpenKey(nullptr, nullptr, product, component, hive, use32BitView);
}

CVEKRegistry::CVEKRegistry(const CString& subKey, int product, int component, HKEY hive, bool use32BitView)
{
    // The CString arrives in OpenKey as a pointer that is not null, even for an empty text, which
    // is why this form gets "\Settings" and the one without a sub-key does not.
    OpenKey(subKey, nullptr, product, component, hive, use32BitView);
}

CVEKRegistry::CVEKRegistry(const CString& subKey, const CString& subKey2, int product, int component,
                           HKEY hive, bool use32BitView)
{
    OpenKey(subKey, subKey2, product, component, hive, use32BitView);
}

CVEKRegistry::~CVEKRegistry()
{
    if (m_key)
        RegCloseKey(m_key);
}

// May be called again to move the provider to another key; the names, numbers and path kept in the
// members then describe the new key, even if opening it fails.
bool CVEKRegistry::OpenKey(const char* subKey, const char* subKey2, int product, int component, HKEY hive,
                           bool use32BitView)
{
    m_subKey = subKey ? subKey : "";
    m_subKey2 = subKey2 ? subKey2 : "";
    m_product = product;
    m_component = component;
    // Kept without the "\Settings" added below, so GetKeyPath gives the parent of the key that is
    // really open whenever a sub-key was passed.
    m_keyPath = BuildRegistryKeyPath(subKey, subKey2, product, component);
    if (m_key)
        RegCloseKey(m_key);
    // Cleared before the new attempt, so that the closed handle cannot be used or closed a second
    // time.
    m_key = nullptr;

    CString path = m_keyPath;
    if (subKey)
        path += "\\Settings";
    // Both attempts below need the same view, or the fallback could open a different key from the
    // one that could not be created.
    const REGSAM view = use32BitView ? KEY_WOW64_32KEY : 0;
    if (RegCreateKeyExA(hive, path, 0, nullptr, REG_OPTION_NON_VOLATILE, kProviderAccess | view, nullptr,
                        &m_key, nullptr) == ERROR_SUCCESS)
        return true;
    // Reached, for example, when the user may read the key but not write to it. Only querying is
    // asked for, so reads work while SetValue and DeleteValue give 0.
    if (RegOpenKeyExA(hive, path, 0, KEY_QUERY_VALUE | view, &m_key) == ERROR_SUCCESS)
        return true;
    m_key = nullptr;
    return false;
}

int CVEKRegistry::DeleteValue(const CString& name)
{
    return m_key ? Succeeded(RegDeleteValueA(m_key, name)) : 0;
}

int CVEKRegistry::SetValue(const char* name, DWORD kind, const BYTE* data, DWORD size)
{
    // The name goes to the registry as given, and size counts bytes, including the terminator for
    // text.
    return m_key ? Succeeded(RegSetValueExA(m_key, name, 0, kind, data, size)) : 0;
}

int CVEKRegistry::QueryValue(const char* name, DWORD* kind, BYTE* data, DWORD* size)
{
    // On entry *size is the room in data, on return the bytes stored. A value larger than the room
    // fails.
    return m_key ? Succeeded(RegQueryValueExA(m_key, name, nullptr, kind, data, size)) : 0;
}

// Stores the value's bytes as they lie in memory, so the width of T decides the stored size: the
// int16_t 258 becomes the two bytes 02 01. Changing the type of a Write method changes what older
// stored values look like to its Read method.
template <class T> int CVEKRegistry::WriteFixed(const CString& name, DWORD kind, const T& value)
{
    return SetValue(name, kind, reinterpret_cast<const BYTE*>(&value), sizeof(T));
}

// The stored kind is not asked for, only the size limits the read. If two bytes 02 01 are read
// into an int32_t holding 0x11223344, the result is 1 and the value 0x11220102, so callers should
// set the destination beforehand.
template <class T> int CVEKRegistry::ReadFixed(const CString& name, T& value)
{
    DWORD size = sizeof(T);
    return QueryValue(name, nullptr, reinterpret_cast<BYTE*>(&value), &size);
}

int CVEKRegistry::WriteBool(const CString& name, bool value)
{
    return WriteFixed(name, REG_BINARY, value);
}
int CVEKRegistry::WriteShort(const CString& name, int16_t value)
{
    return WriteFixed(name, REG_BINARY, value);
}
int CVEKRegistry::WriteLong(const CString& name, int32_t value)
{
    return WriteFixed(name, REG_BINARY, value);
}
int CVEKRegistry::WriteDouble(const CString& name, double value)
{
    return WriteFixed(name, REG_BINARY, value);
}
int CVEKRegistry::WriteFloat(const CString& name, float value)
{
    return WriteFixed(name, REG_BINARY, value);
}
// Same four bytes as WriteUInt but another registry kind. ReadULong and ReadUInt ignore the kind,
// so either reads what the other's writer stored; programs that check the kind see a difference.
int CVEKRegistry::WriteULong(const CString& name, uint32_t value)
{
    return WriteFixed(name, REG_BINARY, value);
}
int CVEKRegistry::WriteUInt(const CString& name, uint32_t value)
{
    return WriteFixed(name, REG_DWORD, value);
}
int CVEKRegistry::WriteInt(const CString& name, int32_t value)
{
    return WriteFixed(name, REG_DWORD, value);
}
int CVEKRegistry::WriteChar(const CString& name, char value)
{
    return WriteFixed(name, REG_BINARY, value);
}
int CVEKRegistry::WriteByte(const CString& name, BYTE value)
{
    return WriteFixed(name, REG_BINARY, value);
}

int CVEKRegistry::WriteBinary(const CString& name, const BYTE* data, int length)
{
    // Without this check the cast would turn -1 into 4294967295 bytes to copy from data.
    if (length < 0)
        return 0;
    return SetValue(name, REG_BINARY, data, static_cast<DWORD>(length));
}

int CVEKRegistry::WriteByteArray(const CString& name, const CByteArray& bytes)
{
    // The count has a value of its own because ReadByteArray must size its array before it reads.
    // Three bytes under "Cal" give the number 3 under "Cal-size of bytearray" and the bytes
    // themselves under "Cal".
    WriteInt(name + kByteArraySizeSuffix, static_cast<int32_t>(bytes.GetSize()));
    return WriteBinary(name, bytes.GetData(), static_cast<int>(bytes.GetSize()));
}

int CVEKRegistry::WriteSz(const CString& name, const char* text)
{
    return WriteString(name, CString(text));
}

int CVEKRegistry::WriteString(const CString& name, const CString& text)
{
    // GetLength leaves out the terminator and REG_SZ data should include it: "AB" is stored as 3
    // bytes.
    return SetValue(name, REG_SZ, reinterpret_cast<const BYTE*>(text.GetString()),
                    static_cast<DWORD>(text.GetLength()) + 1);
}

int CVEKRegistry::WriteBarState(CFrameWnd*, CString)
{
    return 0;
}

int CVEKRegistry::WriteWindowPlacement(WINDOWPLACEMENT placement)
{
    // The structure was passed by value, so this changes the copy that is stored and not the
    // caller's.
    placement.length = kPlacementLength;
    return Succeeded(RegSetValueExA(m_key, "Window", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&placement),
                                    sizeof placement));
}

int CVEKRegistry::WriteDisplaySettings(sDisplaySettings settings)
{
    settings.placement.length = kPlacementLength;
    return Succeeded(RegSetValueExA(m_key, "Display Registry Settings", 0, REG_BINARY,
                                    reinterpret_cast<const BYTE*>(&settings), sizeof settings));
}

// The read has to finish before the default is considered, since both work on the same
// destination. The other Get methods follow this pattern.
int CVEKRegistry::GetBool(const CString& name, bool& value, bool defaultValue)
{
    return OrDefault(ReadBool(name, value), value, defaultValue);
}
int CVEKRegistry::GetShort(const CString& name, int16_t& value, int16_t defaultValue)
{
    return OrDefault(ReadShort(name, value), value, defaultValue);
}
int CVEKRegistry::GetLong(const CString& name, int32_t& value, int32_t defaultValue)
{
    return OrDefault(ReadLong(name, value), value, defaultValue);
}
int CVEKRegistry::GetString(const CString& name, CString& value, const char* defaultValue)
{
    // The default is made a CString first because OrDefault needs the destination and the default
    // to have one and the same type.
    return OrDefault(ReadString(name, value), value, CString(defaultValue));
}
int CVEKRegistry::GetDouble(const CString& name, double& value, double defaultValue)
{
    return OrDefault(ReadDouble(name, value), value, defaultValue);
}
int CVEKRegistry::GetFloat(const CString& name, float& value, float defaultValue)
{
    return OrDefault(ReadFloat(name, value), value, defaultValue);
}
int CVEKRegistry::GetULong(const CString& name, uint32_t& value, uint32_t defaultValue)
{
    return OrDefault(ReadULong(name, value), value, defaultValue);
}
int CVEKRegistry::GetUInt(const CString& name, uint32_t& value, uint32_t defaultValue)
{
    return OrDefault(ReadUInt(name, value), value, defaultValue);
}
int CVEKRegistry::GetInt(const CString& name, int32_t& value, int32_t defaultValue)
{
    return OrDefault(ReadInt(name, value), value, defaultValue);
}
int CVEKRegistry::GetChar(const CString& name, char& value, char defaultValue)
{
    return OrDefault(ReadChar(name, value), value, defaultValue);
}
int CVEKRegistry::GetByte(const CString& name, BYTE& value, BYTE defaultValue)
{
    return OrDefault(ReadByte(name, value), value, defaultValue);
}

// Read through a byte, since any stored byte may be there and only 0 and 1 are valid bools.
int CVEKRegistry::ReadBool(const CString& name, bool& value)
{
    BYTE byte = 0;
    DWORD size = sizeof byte;
    if (!QueryValue(name, nullptr, &byte, &size))
        return 0;
    // Any byte other than 0 counts as true, so 2 reads as true. A stored value with no bytes
    // leaves the destination alone and still gives 1.
    if (size == sizeof byte)
        value = byte != 0;
    return 1;
}

int CVEKRegistry::ReadShort(const CString& name, int16_t& value)
{
    return ReadFixed(name, value);
}
int CVEKRegistry::ReadLong(const CString& name, int32_t& value)
{
    return ReadFixed(name, value);
}
int CVEKRegistry::ReadDouble(const CString& name, double& value)
{
    return ReadFixed(name, value);
}
int CVEKRegistry::ReadFloat(const CString& name, float& value)
{
    return ReadFixed(name, value);
}
int CVEKRegistry::ReadULong(const CString& name, uint32_t& value)
{
    return ReadFixed(name, value);
}
int CVEKRegistry::ReadUInt(const CString& name, uint32_t& value)
{
    return ReadFixed(name, value);
}
int CVEKRegistry::ReadInt(const CString& name, int32_t& value)
{
    return ReadFixed(name, value);
}
int CVEKRegistry::ReadChar(const CString& name, char& value)
{
    return ReadFixed(name, value);
}
int CVEKRegistry::ReadByte(const CString& name, BYTE& value)
{
    return ReadFixed(name, value);
}

int CVEKRegistry::ReadBinary(const CString& name, BYTE* data, int length)
{
    // A negative length would become a huge size in the cast and let the read run past the end of
    // data.
    if (length < 0)
        return 0;
    DWORD size = static_cast<DWORD>(length);
    return QueryValue(name, nullptr, data, &size);
}

int CVEKRegistry::ReadByteArray(const CString& name, CByteArray& bytes)
{
    int32_t count = 0;
    // A negative count is treated like a missing one, as SetSize cannot take it.
    if (!ReadInt(name + kByteArraySizeSuffix, count) || count < 0)
    {
        bytes.RemoveAll();
        return 0;
    }
    // Sized before GetData is called, because growing the array may move its storage and leave an
    // earlier pointer dangling.
    bytes.SetSize(count);
    return ReadBinary(name, bytes.GetData(), count);
}

int CVEKRegistry::ReadString(const CString& name, CString& value)
{
    return m_key ? Vek::driverfw::QueryRegistryText(m_key, name, value) : 0;
}

int CVEKRegistry::ReadBarState(CFrameWnd*, CString)
{
    return 0;
}

int CVEKRegistry::ReadWindowPlacement(WINDOWPLACEMENT* placement)
{
    if (!placement)
        return 0;
    // A full read overwrites this field with the stored length; the value set here is what the
    // caller finds when nothing is stored.
    placement->length = kPlacementLength;
    DWORD size = sizeof *placement;
    return Succeeded(
        RegQueryValueExA(m_key, "Window", nullptr, nullptr, reinterpret_cast<BYTE*>(placement), &size));
}

int CVEKRegistry::ReadDisplaySettings(sDisplaySettings* settings)
{
    if (!settings)
        return 0;
    settings->placement.length = kPlacementLength;
    DWORD size = sizeof *settings;
    return Succeeded(RegQueryValueExA(m_key, "Display Registry Settings", nullptr, nullptr,
                                      reinterpret_cast<BYTE*>(settings), &size));
}

CString CVEKRegistry::GetKeyPath() const
{
    return m_keyPath;
}

int CVEKRegistry::DeleteKeyTree(const CString& path)
{
    // Works from the current user's hive whatever hive the provider has open, and path counts from
    // that hive's root. The result is an error code, so here 0 means success.
    return DeleteRegistryKeyTree(HKEY_CURRENT_USER, path);
}

CString CVEKRegistry::GetSubKeyName() const
{
    CString name = m_subKey;
    // OpenKey stores a null second name as an empty one, so this one test covers both.
    if (!m_subKey2.IsEmpty())
        name += "\\" + m_subKey2;
    return name;
}

// Through a buffer of our own: the destination keeps its text on failure, and stored bytes without a
// terminator cannot run past what was read.
int Vek::driverfw::QueryRegistryText(HKEY key, const char* name, CString& value)
{
    // One byte more than the read may fill, so a zero still follows when 260 bytes without a
    // terminator arrive.
    char buffer[kMaxTextBytes + 1] = {};
    DWORD size = kMaxTextBytes;
    if (RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size) !=
        ERROR_SUCCESS)
        return 0;
    value = CString(buffer, static_cast<int>(size));
    return 1;
}

LONG DeleteRegistryKeyTree(HKEY root, const char* subKey)
{
    // An empty name would open root itself, and the loop below would then delete everything under
    // it.
    if (!subKey || !*subKey)
        return ERROR_BADKEY;
    HKEY key = nullptr;
    if (const LONG error = RegOpenKeyExA(root, subKey, 0, DELETE | KEY_ENUMERATE_SUB_KEYS, &key);
        error != ERROR_SUCCESS)
        return error;
    // Index 0 every time: each pass deletes the sub-key it found.
    while (true)
    {
        // Registry key names have at most 255 characters, so the terminator still fits.
        char name[256];
        // Set again on each pass, because the call replaces it with the length of the name it
        // found.
        DWORD size = sizeof name;
        LONG error = RegEnumKeyExA(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr);
        if (error == ERROR_NO_MORE_ITEMS)
            break;
        // Sub-keys go first since RegDeleteKeyA refuses a key that still has some. For A with B
        // and C below it, B is deleted, C moves up to index 0 and is deleted, and then A goes.
        if (error == ERROR_SUCCESS)
            error = DeleteRegistryKeyTree(key, name);
        // Has to stop here: a sub-key that cannot be deleted would stay at index 0 and be found
        // again without end.
        if (error != ERROR_SUCCESS)
        {
            RegCloseKey(key);
            return error;
        }
    }
    // The key may be deleted while this handle is open; it disappears once the last handle to it
    // is closed.
    const LONG error = RegDeleteKeyA(root, subKey);
    RegCloseKey(key);
    return error;
}
