// Typed, named settings that code reads and writes without knowing where they are kept.
#pragma once

#include "platform/mfc/CByteArray.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinGeometry.h"

#include <string>

// A frame window whose control-bar layout a provider could save; there are no frame windows here.
class CFrameWnd;

// The record of "Display Registry Settings": a placement whose length is 44, then five words of the caller.
struct sDisplaySettings
{
    WINDOWPLACEMENT placement;
    DWORD callerWords[5];
};
static_assert(sizeof(sDisplaySettings) == 64);

// Every operation returns 1 on success and 0 on failure. The Get operations are reads with a default:
// when the read fails they store the default in the destination and return 0, and write nothing.
// A failed Read leaves its destination as it was.
class ISettingsProvider
{
public:
    virtual ~ISettingsProvider() = default;

    // UTF-8 text, stored in the ANSI code page; 0 for malformed UTF-8.
    virtual int WriteStdString(const CString& name, const std::string& text);
    virtual int WriteBool(const CString& name, bool value) = 0;
    virtual int WriteShort(const CString& name, int16_t value) = 0;
    virtual int WriteLong(const CString& name, int32_t value) = 0;
    virtual int WriteByteArray(const CString& name, const CByteArray& bytes) = 0;
    virtual int WriteBinary(const CString& name, const BYTE* data, int length) = 0;
    virtual int WriteSz(const CString& name, const char* text) = 0;
    virtual int WriteString(const CString& name, const CString& text) = 0;
    virtual int WriteDouble(const CString& name, double value) = 0;
    virtual int WriteFloat(const CString& name, float value) = 0;
    virtual int WriteULong(const CString& name, uint32_t value) = 0;
    virtual int WriteUInt(const CString& name, uint32_t value) = 0;
    virtual int WriteInt(const CString& name, int32_t value) = 0;
    virtual int WriteChar(const CString& name, char value) = 0;
    virtual int WriteByte(const CString& name, BYTE value) = 0;
    virtual int WriteBarState(CFrameWnd* frame, CString profileName) = 0;
    virtual int WriteWindowPlacement(WINDOWPLACEMENT placement) = 0;
    virtual int WriteDisplaySettings(sDisplaySettings settings) = 0;

    virtual int GetBool(const CString& name, bool& value, bool defaultValue) = 0;
    virtual int GetShort(const CString& name, int16_t& value, int16_t defaultValue) = 0;
    virtual int GetLong(const CString& name, int32_t& value, int32_t defaultValue) = 0;
    virtual int GetString(const CString& name, CString& value, const char* defaultValue) = 0;
    virtual int GetDouble(const CString& name, double& value, double defaultValue) = 0;
    virtual int GetFloat(const CString& name, float& value, float defaultValue) = 0;
    virtual int GetULong(const CString& name, uint32_t& value, uint32_t defaultValue) = 0;
    virtual int GetUInt(const CString& name, uint32_t& value, uint32_t defaultValue) = 0;
    virtual int GetInt(const CString& name, int32_t& value, int32_t defaultValue) = 0;
    virtual int GetChar(const CString& name, char& value, char defaultValue) = 0;
    virtual int GetByte(const CString& name, BYTE& value, BYTE defaultValue) = 0;

    // The stored ANSI text as UTF-8.
    virtual int ReadStdString(const CString& name, std::string& text);
    virtual int ReadBool(const CString& name, bool& value) = 0;
    virtual int ReadShort(const CString& name, int16_t& value) = 0;
    virtual int ReadLong(const CString& name, int32_t& value) = 0;
    virtual int ReadByteArray(const CString& name, CByteArray& bytes) = 0;
    virtual int ReadBinary(const CString& name, BYTE* data, int length) = 0;
    virtual int ReadString(const CString& name, CString& value) = 0;
    virtual int ReadDouble(const CString& name, double& value) = 0;
    virtual int ReadFloat(const CString& name, float& value) = 0;
    virtual int ReadULong(const CString& name, uint32_t& value) = 0;
    virtual int ReadUInt(const CString& name, uint32_t& value) = 0;
    virtual int ReadInt(const CString& name, int32_t& value) = 0;
    virtual int ReadChar(const CString& name, char& value) = 0;
    virtual int ReadByte(const CString& name, BYTE& value) = 0;
    virtual int ReadBarState(CFrameWnd* frame, CString profileName) = 0;
    virtual int ReadWindowPlacement(WINDOWPLACEMENT* placement) = 0;
    virtual int ReadDisplaySettings(sDisplaySettings* settings) = 0;

    // The path of the settings' key, without a "\Settings" behind it.
    virtual CString GetKeyPath() const = 0;
    // Deletes HKEY_CURRENT_USER\path with everything below it; a Win32 error code, 0 on success.
    virtual int DeleteKeyTree(const CString& path) = 0;
};
