// One named shared-memory segment, created and initialised by exactly one process and opened by the others.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Vek::Win32
{
class FileMapping;
}

namespace Vek
{
class SharedMemory
{
public:
    // Creates the segment S with size bytes of the initial contents (zeros when null), or opens the
    // existing one, which keeps its contents. A size of 0 gives no segment and no address.
    // Throws std::runtime_error "Could not create shared memory: " followed by S.
    SharedMemory(const std::string& name, uint64_t size, const void* initial = nullptr);
    // The segment S when a process holds it, else null.
    static std::unique_ptr<SharedMemory> open_existing(const std::string& name);
    ~SharedMemory();
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;

    // Both are kept from the opening: the buffers ask for them on every field they touch.
    void* address() const { return m_address; }
    // The segment's real size, which the process that created it chose; 0 without a segment.
    uint64_t size() const { return m_size; }
    // Makes every process that holds other a holder of this segment too (NamedObject::share_with_holders_of).
    void share_with_holders_of(const SharedMemory& other);
    // Removes the segment's name and holders (NamedObject::retire); the mappings stay valid.
    void retire();

private:
    SharedMemory() = default;
    void keep_mapping(std::unique_ptr<Win32::FileMapping> mapping);

    std::unique_ptr<Win32::FileMapping> m_mapping;
    void* m_address = nullptr;
    uint64_t m_size = 0;
};
} // namespace Vek
