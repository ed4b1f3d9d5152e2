// The settings provider over one registry key of a product and component, open for the provider's lifetime.
#pragma once

#include "driverfw/settings/ISettingsProvider.h"
#include "platform/mfc/CObject.h"
#include "platform/win32/Registry.h"

// Numbers are stored little-endian: bool, char and byte in 1 byte, short in 2, long, unsigned long and
// float in 4 and double in 8 as REG_BINARY; int and unsigned int as REG_DWORD; text as REG_SZ in the ANSI
// code page with its terminator. A value of another kind is read as raw bytes: a longer one fails, a
// shorter one fills only the leading bytes of the destination.
class CVEKRegistry : public CObject, public ISettingsProvider
{
    DECLARE_DYNAMIC(CVEKRegistry)

public:
    // The product's key itself, with no "\Settings".
    CVEKRegistry(int product, int component, HKEY hive, bool use32BitView);
    // The key subKey (and subKey2) below the product's, then "\Settings", even for an empty subKey.
    CVEKRegistry(const CString& subKey, int product, int component, HKEY hive, bool use32BitView);
    CVEKRegistry(const CString& subKey, const CString& subKey2, int product, int component, HKEY hive,
                 bool use32BitView);
    ~CVEKRegistry() override;
    CVEKRegistry(const CVEKRegistry&) = delete;
    CVEKRegistry& operator=(const CVEKRegistry&) = delete;

    // Creates the key, or opens it read-only when it cannot be created; false and no key otherwise.
    bool OpenKey(const char* subKey, const char* subKey2, int product, int component, HKEY hive,
                 bool use32BitView);

    virtual int DeleteValue(const CString& name);
    // Raw access to the open key; 1 when the key is open and the call succeeds.
    int SetValue(const char* name, DWORD kind, const BYTE* data, DWORD size);
    int QueryValue(const char* name, DWORD* kind, BYTE* data, DWORD* size);

    int WriteBool(const CString& name, bool value) override;
    int WriteShort(const CString& name, int16_t value) override;
    int WriteLong(const CString& name, int32_t value) override;
    // The count as REG_DWORD under name + "-size of bytearray", the bytes as REG_BINARY under name.
    int WriteByteArray(const CString& name, const CByteArray& bytes) override;
    int WriteBinary(const CString& name, const BYTE* data, int length) override;
    int WriteSz(const CString& name, const char* text) override;
    int WriteString(const CString& name, const CString& text) override;
    int WriteDouble(const CString& name, double value) override;
    int WriteFloat(const CString& name, float value) override;
    int WriteULong(const CString& name, uint32_t value) override;
    int WriteUInt(const CString& name, uint32_t value) override;
    int WriteInt(const CString& name, int32_t value) override;
    int WriteChar(const CString& name, char value) override;
    int WriteByte(const CString& name, BYTE value) override;
    // There are no frame windows to take a layout from: nothing is saved and the result is 0.
    int WriteBarState(CFrameWnd* frame, CString profileName) override;
    // "Window", 44 bytes, with the length field set to 44.
    int WriteWindowPlacement(WINDOWPLACEMENT placement) override;
    // "Display Registry Settings", 64 bytes, with the placement's length set to 44.
    int WriteDisplaySettings(sDisplaySettings settings) override;

    int GetBool(const CString& name, bool& value, bool defaultValue) override;
    int GetShort(const CString& name, int16_t& value, int16_t defaultValue) override;
    int GetLong(const CString& name, int32_t& value, int32_t defaultValue) override;
    int GetString(const CString& name, CString& value, const char* defaultValue) override;
    int GetDouble(const CString& name, double& value, double defaultValue) override;
    int GetFloat(const CString& name, float& value, float defaultValue) override;
    int GetULong(const CString& name, uint32_t& value, uint32_t defaultValue) override;
    int GetUInt(const CString& name, uint32_t& value, uint32_t defaultValue) override;
    int GetInt(const CString& name, int32_t& value, int32_t defaultValue) override;
    int GetChar(const CString& name, char& value, char defaultValue) override;
    int GetByte(const CString& name, BYTE& value, BYTE defaultValue) override;

    int ReadBool(const CString& name, bool& value) override;
    int ReadShort(const CString& name, int16_t& value) override;
    int ReadLong(const CString& name, int32_t& value) override;
    // A missing count empties the array and gives 0.
    int ReadByteArray(const CString& name, CByteArray& bytes) override;
    int ReadBinary(const CString& name, BYTE* data, int length) override;
    // Text of up to 259 bytes; longer text cannot be read.
    int ReadString(const CString& name, CString& value) override;
    int ReadDouble(const CString& name, double& value) override;
    int ReadFloat(const CString& name, float& value) override;
    int ReadULong(const CString& name, uint32_t& value) override;
    int ReadUInt(const CString& name, uint32_t& value) override;
    int ReadInt(const CString& name, int32_t& value) override;
    int ReadChar(const CString& name, char& value) override;
    int ReadByte(const CString& name, BYTE& value) override;
    // No layout is ever saved, so there is none to restore: the result is 0.
    int ReadBarState(CFrameWnd* frame, CString profileName) override;
    // Both set the length field to 44 first, even when the value is missing.
    int ReadWindowPlacement(WINDOWPLACEMENT* placement) override;
    int ReadDisplaySettings(sDisplaySettings* settings) override;

    CString GetKeyPath() const override;
    int DeleteKeyTree(const CString& path) override;

    // The first sub-key, then "\" and the second when there is one.
    CString GetSubKeyName() const;
    // Copies every value and sub-key of source into destinationParent\name (destinationParent itself for
    // an empty name); 0, or the error code of the call that failed. Copied parts stay copied.
    static LONG CopyKeyTree(HKEY source, HKEY destinationParent, const CString& name);
    // Product 2 starts from a copy of product 1's settings when it has none of its own yet.
    static void MigrateSettings(int product);
    // Moves the provider to HKEY_LOCAL_MACHINE\Software\VEK\productName\version and reads its
    // "Release Version", else the build's product and file versions; show logs what was found.
    bool GetReleaseVersion(CString productName, CString version, CString* releaseVersion, bool show);

private:
    template <class T> int WriteFixed(const CString& name, DWORD kind, const T& value);
    template <class T> int ReadFixed(const CString& name, T& value);

    HKEY m_key = nullptr;
    CString m_keyPath;
    CString m_subKey2;
    CString m_subKey;
    int m_product = 0;
    int m_component = 0;
};

namespace Vek::driverfw
{
// Reads a text of at most 259 bytes into value; 1 on success, 0 with value unchanged otherwise.
int QueryRegistryText(HKEY key, const char* name, CString& value);
} // namespace Vek::driverfw

// Deletes root\subKey with everything below it; ERROR_BADKEY for a null or empty subKey, else 0 or the
// error code of the call that failed, with what was deleted before it gone.
LONG DeleteRegistryKeyTree(HKEY root, const char* subKey);
