// A named piece of shared memory, the stand-in of a page-file-backed file mapping and its view.
#pragma once

#include "platform/win32/NamedObject.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Vek::Win32
{
class FileMapping
{
public:
    // Creates a zero-filled mapping of size bytes, or opens the existing one of that name, which keeps
    // its own size and contents. open_only fails with ERROR_FILE_NOT_FOUND when nobody holds the name.
    // A size of 0 is ERROR_INVALID_PARAMETER when creating. Throws Win32Error.
    FileMapping(const std::string& name, uint64_t size, bool open_only = false);

    bool already_existed() const { return m_existed; }
    void* data() const { return m_object->payload(); }
    // The real size of the mapping, which may differ from what an opener asked for.
    uint64_t size() const { return m_object->payload_size(); }
    const std::shared_ptr<NamedObject>& object() const { return m_object; }

private:
    std::shared_ptr<NamedObject> m_object;
    bool m_existed;
};
} // namespace Vek::Win32
