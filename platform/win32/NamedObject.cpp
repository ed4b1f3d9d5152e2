#include "platform/win32/NamedObject.h"

#include "platform/win32/ProcessStamp.h"
#include "platform/win32/Win32Error.h"
#include "platform/win32/WinError.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace Vek::Win32
{
namespace
{
constexpr uint32_t kMagic = 0x4F4B4556; // "VEKO"
constexpr uint64_t kHeaderBytes = 4096;
constexpr uint32_t kMaxHolders = 250;
constexpr size_t kMaxFileName = 255;

// The first page of every object file; only touched under the file's advisory lock.
struct ObjectHeader
{
    uint32_t magic;
    uint32_t kind;
    uint64_t payload_size;
    uint32_t holder_count;
    uint32_t reserved;
    Platform::ProcessStamp holders[kMaxHolders];
};
static_assert(sizeof(ObjectHeader) <= kHeaderBytes);

[[noreturn]] void fail(DWORD code, const std::string& what)
{
    throw Win32Error(code, what);
}

class FileLock
{
public:
    explicit FileLock(int fd) : m_fd(fd)
    {
        while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR)
        {
        }
    }
    ~FileLock() { ::flock(m_fd, LOCK_UN); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int m_fd;
};

// Drops the holders that have died; the caller holds the file lock.
void prune_holders(ObjectHeader& header)
{
    const auto& self = Platform::current_process();
    uint32_t kept = 0;
    const uint32_t count = std::min(header.holder_count, kMaxHolders);
    for (uint32_t i = 0; i < count; ++i)
    {
        const auto& h = header.holders[i];
        if (h == self || Platform::is_process_alive(h))
            header.holders[kept++] = h;
    }
    header.holder_count = kept;
}

void remove_one_holder(ObjectHeader& header, const Platform::ProcessStamp& who)
{
    const uint32_t count = std::min(header.holder_count, kMaxHolders);
    for (uint32_t i = 0; i < count; ++i)
    {
        if (header.holders[i] == who)
        {
            header.holders[i] = header.holders[count - 1];
            header.holder_count = count - 1;
            return;
        }
    }
}

bool holds(const ObjectHeader& header, const Platform::ProcessStamp& who)
{
    const uint32_t count = std::min(header.holder_count, kMaxHolders);
    return std::find(header.holders, header.holders + count, who) != header.holders + count;
}

// Whether the open file is still linked, and so still the file of its name: object files are only ever
// created, never renamed or linked under a second name, and a name that was removed and made again names
// a new file.
bool still_linked(int fd)
{
    struct stat st
    {
    };
    return ::fstat(fd, &st) == 0 && st.st_nlink > 0;
}

// The kind, size and holders of an object file, read in one call without mapping it: a mapping and its
// removal cost more than the read, and the removal interrupts every processor the process ran on. False
// when the file is too short to be an object.
bool read_header(int fd, ObjectHeader& header)
{
    constexpr size_t kFixed = offsetof(ObjectHeader, holders);
    const ssize_t got = ::pread(fd, &header, sizeof header, 0);
    if (got < static_cast<ssize_t>(kFixed))
        return false;
    const size_t table = std::min(header.holder_count, kMaxHolders) * sizeof(Platform::ProcessStamp);
    return static_cast<size_t>(got) >= kFixed + table;
}

// Writes the fields and the holders in one call: a page written through the file instead of a mapping
// costs no page fault, which costs more than the whole write, and a write within one page is not seen
// half done by a process that reads it.
void write_header(int fd, const ObjectHeader& header)
{
    constexpr size_t kFixed = offsetof(ObjectHeader, holders);
    const size_t table = std::min(header.holder_count, kMaxHolders) * sizeof(Platform::ProcessStamp);
    [[maybe_unused]] const ssize_t written = ::pwrite(fd, &header, kFixed + table, 0);
}

// Whether any holder in the table lives; stops at the first that does.
bool any_alive(const ObjectHeader& header)
{
    const auto& self = Platform::current_process();
    const uint32_t count = std::min(header.holder_count, kMaxHolders);
    for (uint32_t i = 0; i < count; ++i)
        if (header.holders[i] == self || Platform::is_process_alive(header.holders[i]))
            return true;
    return false;
}

// Whether the object in the locked file has no live holder.
bool abandoned(int fd, const struct stat& st)
{
    ObjectHeader header;
    if (uint64_t(st.st_size) < kHeaderBytes || !read_header(fd, header))
        return true;
    return header.magic != kMagic || !any_alive(header);
}

// Removes the object files of this user that no live process holds: those of runs that crashed, under
// names that nobody opens again.
void sweep_abandoned(const std::string& prefix, const std::string& exclude)
{
    DIR* dir = ::opendir("/dev/shm");
    if (!dir)
        return;
    while (dirent* entry = ::readdir(dir))
    {
        std::string path = "/";
        path += entry->d_name;
        if (path.rfind(prefix, 0) != 0 || path == exclude)
            continue;
        const int fd = ::shm_open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0);
        if (fd < 0)
            continue;
        // Most files are in use: a look at their holders without the lock passes them by. A file that
        // looks abandoned is looked at again under the lock.
        ObjectHeader seen;
        const bool in_use = read_header(fd, seen) && seen.magic == kMagic && any_alive(seen);
        // Without waiting: a file locked right now is in use, and two sweeps must not wait for each other.
        if (!in_use && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
        {
            struct stat st
            {
            };
            if (::fstat(fd, &st) == 0 && st.st_nlink > 0 && st.st_uid == ::geteuid() &&
                (st.st_mode & 077) == 0 && abandoned(fd, st))
                ::shm_unlink(path.c_str());
            ::flock(fd, LOCK_UN);
        }
        ::close(fd);
    }
    ::closedir(dir);
}

// A process looks for what crashed runs left at its first open, unless a process of the user did within
// this time: the drivers of a vessel start together, and each would read all the others' objects.
constexpr time_t kSweepIntervalSeconds = 30;

// Whether this process is to sweep; records the sweep when it is. The modification time of the file
// /dev/shm/vek.<uid> (outside the objects' names) tells when a process of the user last swept; a file that
// is new, empty, not the user's alone or dated in the future asks for a sweep.
bool sweep_due()
{
    const std::string marker = "/vek." + std::to_string(::geteuid());
    const int fd = ::shm_open(marker.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return true;
    struct stat st
    {
    };
    const time_t now = ::time(nullptr);
    bool due = true;
    if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0)
    {
        due = st.st_size == 0 || st.st_mtime + kSweepIntervalSeconds <= now || st.st_mtime > now + 1;
        // A mark that fails leaves the sweep to the next process as well.
        if (due)
        {
            [[maybe_unused]] const int marked =
                st.st_size == 0 ? ::ftruncate(fd, 1) : ::futimens(fd, nullptr);
        }
    }
    ::close(fd);
    return due;
}

// Removing a page that has been used from the address space flushes the processors' address caches,
// which on some virtual machines costs more than a hundred system calls; every buffer a process opens
// makes and closes a construction mutex. The mappings of closed objects up to a page each are therefore
// kept, up to a bound, and go with the process; nothing in it refers to them any more.
class ClosedMappings
{
public:
    static void release(void* mapping, uint64_t size)
    {
        static ClosedMappings* kept = new ClosedMappings; // never destroyed: objects close at exit too
        if (size <= kKeptBytes)
        {
            const std::lock_guard lock(kept->m_mutex);
            if (kept->m_count < kMaxKept)
            {
                ++kept->m_count;
                return;
            }
        }
        ::munmap(mapping, size);
    }

private:
    static constexpr uint64_t kKeptBytes = 4096;
    static constexpr size_t kMaxKept = 256;
    std::mutex m_mutex;
    size_t m_count = 0;
};

std::string describe(const std::string& path, const char* what)
{
    return std::string(what) + ": " + path;
}
} // namespace

// The objects this process holds, by file name, so that every open of a name shares one mapping.
struct NamedObjectRegistry
{
    std::mutex mutex;
    std::unordered_map<std::string, std::weak_ptr<NamedObject>> objects;
    bool swept = false;

    static NamedObjectRegistry& instance()
    {
        static NamedObjectRegistry* registry = []
        {
            auto* r = new NamedObjectRegistry;
            ::pthread_atfork([] { instance().mutex.lock(); }, [] { instance().mutex.unlock(); },
                             [] { instance().forget_after_fork(); });
            return r;
        }();
        return *registry;
    }

    // A forked child holds none of its parent's objects: they stay mapped for whatever the child still
    // uses, but the child neither lists itself as their holder nor closes them for the parent.
    void forget_after_fork()
    {
        for (auto& [path, weak] : objects)
        {
            if (auto object = weak.lock())
            {
                object->m_inherited = true;
                if (object->m_fd >= 0)
                    ::close(object->m_fd);
                object->m_fd = -1;
            }
        }
        objects.clear();
        mutex.unlock();
    }
};

namespace
{
// The file name of an object of the user.
std::string object_path(uid_t user, const std::string& name)
{
    static const char* hex = "0123456789ABCDEF";
    std::string path = "/vek." + std::to_string(user) + ".";
    for (unsigned char c : name)
    {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
            c == '-' || c == '.')
        {
            path += static_cast<char>(c);
        }
        else
        {
            path += '%';
            path += hex[c >> 4];
            path += hex[c & 15];
        }
    }
    return path;
}
} // namespace

std::string NamedObject::file_name(const std::string& name)
{
    return object_path(::geteuid(), name);
}

bool NamedObject::file_present(const std::string& name)
{
    struct stat st
    {
    };
    return ::lstat(("/dev/shm" + file_name(name)).c_str(), &st) == 0 || errno != ENOENT;
}

NamedObject::NamedObject(ObjectKind kind, std::string path, int fd, void* mapping, uint64_t mapping_size,
                         uint64_t payload_size)
    : m_kind(kind), m_path(std::move(path)), m_fd(fd), m_mapping(mapping), m_mapping_size(mapping_size),
      m_payload(mapping), m_payload_size(payload_size)
{
}

namespace
{
// Only a mapping is sized by its maker; a synchronisation object of another size was laid out by another
// version of this layer.
void check_layout(ObjectKind kind, uint64_t existing_payload, uint64_t payload_size, const std::string& path)
{
    if (kind != ObjectKind::file_mapping && existing_payload != payload_size)
        fail(ERROR_INVALID_DATA, describe(path, "object has the layout of another version"));
}
} // namespace

NamedObject::Opened NamedObject::open(ObjectKind kind, const std::string& name, uint64_t payload_size,
                                      bool create, const Initialiser& initialise)
{
    if (payload_size > (uint64_t(1) << 40))
        fail(ERROR_NOT_ENOUGH_MEMORY, "named object too large");

    if (name.empty())
    {
        if (!create)
            fail(ERROR_INVALID_PARAMETER, "an unnamed object cannot be opened");
        const uint64_t mapped = std::max<uint64_t>(payload_size, 1);
        void* mapping = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (mapping == MAP_FAILED)
            fail(ERROR_NOT_ENOUGH_MEMORY, "cannot map an unnamed object");
        std::shared_ptr<NamedObject> object(new NamedObject(kind, {}, -1, mapping, mapped, payload_size));
        object->m_inherited = true; // nothing to register or remove
        if (initialise)
            initialise(object->m_payload);
        return {object, false};
    }

    const uid_t user = ::geteuid();
    const std::string path = object_path(user, name);
    if (path.size() - 1 > kMaxFileName)
        fail(ERROR_FILENAME_EXCED_RANGE, describe(path, "object name too long"));

    auto& registry = NamedObjectRegistry::instance();
    const std::lock_guard registry_lock(registry.mutex);
    const std::string own_prefix = object_path(user, "");
    if (!registry.swept)
    {
        registry.swept = true;
        if (sweep_due())
            sweep_abandoned(own_prefix, path);
    }
    if (auto it = registry.objects.find(path); it != registry.objects.end())
    {
        if (auto object = it->second.lock())
        {
            if (object->m_kind != kind)
                fail(ERROR_INVALID_HANDLE, describe(path, "name belongs to an object of another kind"));
            check_layout(kind, object->m_payload_size, payload_size, path);
            return {object, true};
        }
    }

    for (;;)
    {
        const int fd = ::shm_open(path.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
        if (fd < 0)
        {
            if (errno == ENOENT)
                fail(ERROR_FILE_NOT_FOUND, describe(path, "no such object"));
            if (errno == EACCES)
                fail(ERROR_ACCESS_DENIED, describe(path, "access denied"));
            fail(ERROR_INVALID_HANDLE, describe(path, std::strerror(errno)));
        }
        struct FdGuard
        {
            int fd;
            bool keep = false;
            ~FdGuard()
            {
                if (!keep)
                    ::close(fd);
            }
        } fd_guard{fd};
        const FileLock file_lock(fd);

        struct stat st
        {
        };
        if (::fstat(fd, &st) != 0)
            fail(ERROR_INVALID_HANDLE, describe(path, std::strerror(errno)));
        if (st.st_nlink == 0)
            continue; // its last holder removed it while we waited: open the name again
        if (st.st_uid != user || (st.st_mode & 077) != 0)
            fail(ERROR_ACCESS_DENIED, describe(path, "object file is not private to this user"));

        // The page before the payload is read and written through the file, never mapped.
        ObjectHeader seen;
        bool fresh = true;
        bool stale = false;
        uint64_t existing_payload = 0;
        if (uint64_t(st.st_size) >= kHeaderBytes && read_header(fd, seen) && seen.magic == kMagic)
        {
            prune_holders(seen);
            stale = seen.holder_count == 0;
            existing_payload = seen.payload_size;
            if (!stale)
            {
                if (seen.kind != static_cast<uint32_t>(kind))
                    fail(ERROR_INVALID_HANDLE, describe(path, "name belongs to an object of another kind"));
                if (uint64_t(st.st_size) < kHeaderBytes + existing_payload)
                    fail(ERROR_INVALID_DATA, describe(path, "object file is shorter than its header says"));
                check_layout(kind, existing_payload, payload_size, path);
                fresh = false;
            }
        }

        if (fresh && !create)
        {
            // Left behind by processes that all died: nobody holds it, so it does not exist.
            if (still_linked(fd))
                ::shm_unlink(path.c_str());
            fail(ERROR_FILE_NOT_FOUND, describe(path, "no such object"));
        }

        const uint64_t mapped_payload = fresh ? payload_size : existing_payload;
        const uint64_t mapped_total = kHeaderBytes + mapped_payload;
        if (fresh)
        {
            // Reserve the pages now, so that a full /dev/shm fails here and not with SIGBUS on a write. A
            // file left by the dead is emptied first: the new object starts from zeros.
            int rc = st.st_size == 0 ? 0 : ::ftruncate(fd, 0);
            if (rc == 0)
                rc = ::posix_fallocate(fd, 0, static_cast<off_t>(mapped_total));
            if (rc != 0)
            {
                ::ftruncate(fd, 0);
                if (still_linked(fd))
                    ::shm_unlink(path.c_str());
                fail(ERROR_NOT_ENOUGH_MEMORY, describe(path, "cannot reserve shared memory"));
            }
        }
        // Only the payload is mapped; the page before it is read and written through the file.
        const uint64_t mapped = std::max<uint64_t>(mapped_payload, 1);
        void* mapping =
            ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_SHARED, fd, static_cast<off_t>(kHeaderBytes));
        if (mapping == MAP_FAILED)
            fail(ERROR_NOT_ENOUGH_MEMORY, describe(path, "cannot map object"));

        // The holders that live, as found above, or none for a new object.
        ObjectHeader& header = seen;
        if (fresh)
        {
            header.kind = static_cast<uint32_t>(kind);
            header.payload_size = mapped_payload;
            header.holder_count = 0;
            header.reserved = 0;
            if (initialise)
                initialise(mapping);
        }
        // A process may hold the object already without having it open: another process shared it.
        if (!holds(header, Platform::current_process()))
        {
            if (header.holder_count >= kMaxHolders)
            {
                ::munmap(mapping, mapped);
                fail(ERROR_TOO_MANY_OPEN_FILES, describe(path, "too many processes hold the object"));
            }
            header.holders[header.holder_count++] = Platform::current_process();
        }
        header.magic = kMagic;
        write_header(fd, header);
        fd_guard.keep = true;
        std::shared_ptr<NamedObject> object(new NamedObject(kind, path, fd, mapping, mapped, mapped_payload));
        registry.objects[path] = object;
        // An object left by processes that all died: that run's other objects are likely left too.
        if (stale)
            sweep_abandoned(own_prefix, path);
        return {object, !fresh};
    }
}

void NamedObject::share_with_holders_of(const NamedObject& other)
{
    if (m_inherited || other.m_inherited || m_fd < 0 || other.m_fd < 0 || m_fd == other.m_fd)
        return;
    const FileLock own_lock(m_fd);
    const FileLock other_lock(other.m_fd);
    ObjectHeader header;
    ObjectHeader from;
    if (!read_header(m_fd, header) || !read_header(other.m_fd, from))
        return;
    prune_holders(header);
    const uint32_t count = std::min(from.holder_count, kMaxHolders);
    for (uint32_t i = 0; i < count && header.holder_count < kMaxHolders; ++i)
    {
        const Platform::ProcessStamp& h = from.holders[i];
        if (!holds(header, h) && Platform::is_process_alive(h))
            header.holders[header.holder_count++] = h;
    }
    write_header(m_fd, header);
}

void NamedObject::retire()
{
    if (m_inherited || m_fd < 0)
        return;
    const FileLock file_lock(m_fd);
    ObjectHeader header;
    if (!read_header(m_fd, header))
        return;
    header.holder_count = 0;
    header.magic = 0;
    write_header(m_fd, header);
    if (still_linked(m_fd))
        ::shm_unlink(m_path.c_str());
}

void NamedObject::close_shared()
{
    const FileLock file_lock(m_fd);
    ObjectHeader header;
    if (!read_header(m_fd, header))
        return;
    remove_one_holder(header, Platform::current_process());
    prune_holders(header);
    if (header.holder_count == 0)
        header.magic = 0;
    write_header(m_fd, header);
    if (header.holder_count == 0 && still_linked(m_fd))
        ::shm_unlink(m_path.c_str());
}

NamedObject::~NamedObject()
{
    if (!m_inherited)
    {
        auto& registry = NamedObjectRegistry::instance();
        const std::lock_guard registry_lock(registry.mutex);
        if (auto it = registry.objects.find(m_path); it != registry.objects.end() && it->second.expired())
            registry.objects.erase(it);
        close_shared();
    }
    if (m_fd >= 0)
        ::close(m_fd);
    ClosedMappings::release(m_mapping, m_mapping_size);
}
} // namespace Vek::Win32
