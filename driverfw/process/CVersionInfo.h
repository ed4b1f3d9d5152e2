// The version texts of an executable. Linux programs carry no version resource: only the running program
// has version texts, those its build was given ("ProductVersion", "FileVersion").
#pragma once

#include "platform/mfc/CString.h"

class CVersionInfo
{
public:
    // Loads path when such a file exists, else the running program; loaded only for the running program
    // with a product version.
    bool Load(const CString& path);
    bool Reload();
    bool IsLoaded() const { return m_loaded; }
    // 1 and the value when loaded and the key has a text; 0 and an empty text otherwise.
    int GetString(const CString& key, CString& value) const;

private:
    CString m_fileName;
    bool m_loaded = false;
};
