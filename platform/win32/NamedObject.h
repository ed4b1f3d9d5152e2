// One named kernel-object stand-in as this process holds it: a POSIX shared-memory file with a holder table.
#pragma once

#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Vek::Win32
{
// Mutexes, semaphores, events and file mappings share one namespace, as on Windows.
enum class ObjectKind : uint32_t
{
    mutex = 1,
    semaphore = 2,
    event = 3,
    file_mapping = 4,
};

// An object lives while a live process holds it, as a Windows object lives while a handle is open:
// - the file /dev/shm/vek.<uid>.<escaped name> (mode 0600) starts with a page holding the kind, the
//   payload's size and a table of the processes that hold the object;
// - opening prunes holders that have died, and an object without a live holder is built anew, so no
//   state survives a run whose processes all crashed;
// - the last holder to close removes the file.
// Opening and closing are serialised by an advisory lock on the file, which dies with its process.
// Within one process every open of a name shares one mapping.
class NamedObject
{
public:
    using Initialiser = std::function<void(void* payload)>;

    struct Opened
    {
        std::shared_ptr<NamedObject> object;
        bool existed; // false when this call built the object
    };

    // Creates (when create is set) or opens the object. An empty name gives an object of this process
    // alone. Throws Win32Error with the code Windows gives: ERROR_FILE_NOT_FOUND when opening a name that
    // nobody holds, ERROR_INVALID_HANDLE when the name belongs to an object of another kind,
    // ERROR_ACCESS_DENIED when the file is not ours alone, ERROR_FILENAME_EXCED_RANGE for a long name,
    // ERROR_INVALID_DATA when a mutex, semaphore or event exists with another payload size.
    // initialise runs once on the zero-filled payload of a new object, before anyone else can see it;
    // it must not throw.
    static Opened open(ObjectKind kind, const std::string& name, uint64_t payload_size, bool create,
                       const Initialiser& initialise);

    ~NamedObject();
    NamedObject(const NamedObject&) = delete;
    NamedObject& operator=(const NamedObject&) = delete;

    void* payload() const { return m_payload; }
    // The size the object was built with, which a later open cannot change.
    uint64_t payload_size() const { return m_payload_size; }
    ObjectKind kind() const { return m_kind; }

    // Adds the live processes that hold other to this object's holders, so that this object lives on
    // while they do, whoever closes it; each of them lets go of it when it opens and closes it. A process
    // already listed is not listed twice.
    void share_with_holders_of(const NamedObject& other);
    // Removes the object for every holder at once, as its last holder's close would: the processes that
    // have it mapped keep their mapping, and their close finds nothing left to do. For an object whose
    // content nobody will ask for again, which a holder that never looks at it would keep alive.
    void retire();

    // The file name under /dev/shm that a name maps to (for tests and diagnostics).
    static std::string file_name(const std::string& name);
    // Whether a file of the name lies in /dev/shm, held, left by the dead or planted, looked at without
    // opening it.
    static bool file_present(const std::string& name);

private:
    NamedObject(ObjectKind kind, std::string path, int fd, void* mapping, uint64_t mapping_size,
                uint64_t payload_size);
    void close_shared();

    friend struct NamedObjectRegistry;

    ObjectKind m_kind;
    std::string m_path;
    int m_fd;
    void* m_mapping;
    uint64_t m_mapping_size;
    void* m_payload;
    uint64_t m_payload_size;
    bool m_inherited = false; // copied into a child by fork: the child is no holder of it
};
} // namespace Vek::Win32
