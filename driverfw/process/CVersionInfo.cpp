#include "driverfw/process/CVersionInfo.h"

#include "core/system/SystemInformation.h"
#include "platform/win32/VersionResource.h"

#include <filesystem>

bool CVersionInfo::Load(const CString& path)
{
    m_loaded = false;
    std::error_code error;
    m_fileName =
        !path.IsEmpty() && std::filesystem::is_regular_file(path.str(), error) ? path : GetProgramPath(false);
    return Reload();
}

bool CVersionInfo::Reload()
{
    std::error_code error;
    m_loaded = std::filesystem::equivalent(m_fileName.str(), GetProgramPath(false).str(), error) &&
               !Vek::platform::QueryVersionString("ProductVersion").empty();
    return m_loaded;
}

int CVersionInfo::GetString(const CString& key, CString& value) const
{
    value.Empty();
    if (!m_loaded)
        return 0;
    const std::string text = Vek::platform::QueryVersionString(key.str());
    value = text.c_str();
    return text.empty() ? 0 : 1;
}
