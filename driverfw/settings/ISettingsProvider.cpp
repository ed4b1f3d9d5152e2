#include "driverfw/settings/ISettingsProvider.h"

#include "driverfw/settings/MultiByteConversion.h"

#include <stdexcept>

// Stored text is in the ANSI code page, as every other program of the suite reads it; the UTF-8 text is
// converted on the way in so that a write and a read give back the same text.
int ISettingsProvider::WriteStdString(const CString& name, const std::string& text)
{
    CString ansi;
    try
    {
        ansi = Utf8ToMultiByte(text);
    }
    catch (const std::range_error&)
    {
        return 0;
    }
    return WriteString(name, ansi);
}

int ISettingsProvider::ReadStdString(const CString& name, std::string& text)
{
    CString ansi;
    if (!ReadString(name, ansi))
        return 0;
    text = MultiByteToUtf8(ansi);
    return 1;
}
