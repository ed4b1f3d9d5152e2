/*
 * Gets shared memory by opening a file-mapping NamedObject under the given name.
 */
#include "platform/win32/FileMapping.h"

#include "platform/win32/Win32Error.h"
#include "platform/win32/WinError.h"

namespace Vek::Win32
{
FileMapping::FileMapping(const std::string& name, uint64_t size, bool open_only)
{
    // Checked before the open, so a refused size creates nothing; an opener may pass 0.
    if (size == 0 && !open_only)
        throw Win32Error(ERROR_INVALID_PARAMETER, "file mapping of size 0: " + name);
    auto opened = NamedObject::open(ObjectKind::file_mapping, name, size, !open_only, nullptr);
    m_object = std::move(opened.object);
    m_existed = opened.existed;
}
} // namespace Vek::Win32
