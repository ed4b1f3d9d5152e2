#include "database/project/ProjectSettingsData.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace Vek::project
{
CString FixedText(const char* buffer, size_t size)
{
    return CString(std::string(buffer, strnlen(buffer, size - 1)));
}

void SetFixedText(char* buffer, size_t size, const CString& text)
{
    const size_t length = std::min<size_t>(text.GetLength(), size - 1);
    std::memset(buffer, 0, size);
    std::memcpy(buffer, static_cast<const char*>(text), length);
}
} // namespace Vek::project
