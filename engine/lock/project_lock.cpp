#include "engine/lock/project_lock.h"

#include "engine/api/tm_results.h"
#include "engine/file/project_file.h"
#include "engine/lock/note_file.h"
#include "engine/store/failure.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <strings.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace Vek::engine
{
struct project_lock::hold
{
    std::string name_key;
    int name_socket = -1;
    std::string file_key; // empty while the project has no file
    int file_socket = -1;
    std::string note; // the lock file
    int note_fd = -1; // the note whose lock this process holds; -1 where none could be made
    int users = 0;
};

namespace
{
using hold_pointer = std::shared_ptr<project_lock::hold>;

// The holds of this process by each of their keys; contexts of the process share one hold per project.
// Never destroyed: a context may give up its hold from any static destructor at the process's end, before or
// after this table's would run.
std::mutex g_mutex;
std::map<std::string, hold_pointer>& hold_table()
{
    static auto* table = new std::map<std::string, hold_pointer>;
    return *table;
}

// Removes the notes of the holds still standing when the process leaves through exit or a return from main,
// whatever is left undestroyed then. Made with the first hold, it runs after the end of every object whose
// making held a project.
struct notes_at_exit
{
    notes_at_exit() = default;
    notes_at_exit(const notes_at_exit&) = delete;
    notes_at_exit& operator=(const notes_at_exit&) = delete;
    ~notes_at_exit()
    {
        std::lock_guard guard(g_mutex);
        for (const auto& [key, h] : hold_table())
            if (h->note_fd >= 0 && note_file::names(h->note_fd, h->note))
                ::unlink(h->note.c_str());
    }
};

std::string abstract_name(const std::string& key)
{
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : key)
        hash = (hash ^ c) * 1099511628211ull;
    char name[64];
    std::snprintf(name, sizeof name, "vek.engine.project.%016llx", static_cast<unsigned long long>(hash));
    return name;
}

// Binds the abstract socket name of the key; -1 with errno EADDRINUSE when another process has it.
int bind_hold(const std::string& key)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const std::string name = abstract_name(key);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0)
    {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// A file's number names it only while the file exists: the file system gives a removed file's number to the
// next file made, and a hold on a project removed while held would shut out whatever file came next. The
// file's birth time tells the two apart where the file system keeps one. Empty when the file is not there.
std::string file_key_of(int folder, const char* path, int flags)
{
    struct statx s
    {
    };
    if (::statx(folder, path, flags, STATX_INO | STATX_BTIME, &s) != 0)
        return {};
    std::string key =
        "file " + std::to_string(makedev(s.stx_dev_major, s.stx_dev_minor)) + ":" + std::to_string(s.stx_ino);
    if (s.stx_mask & STATX_BTIME)
        key += ":" + std::to_string(s.stx_btime.tv_sec) + "." + std::to_string(s.stx_btime.tv_nsec);
    return key;
}

std::string file_key_of(const std::string& path)
{
    return file_key_of(AT_FDCWD, path.c_str(), 0);
}

bool is_copy(const std::string& path)
{
    return path.size() >= 4 && ::strcasecmp(path.c_str() + path.size() - 4, ".~pr") == 0;
}

// The keys of the project at a path its links are resolved in: a ".~pr" copy is known as the project
// beside it, which shares its lock file.
std::pair<std::string, std::string> keys_of(const std::string& path)
{
    const std::filesystem::path lock = project_lock::lock_file(path);
    const std::filesystem::path folder = lock.has_parent_path() ? lock.parent_path() : ".";
    const std::string folder_key = file_key_of(folder.string());
    std::string name_key = !folder_key.empty() ? "name " + folder_key + "/" + lock.filename().string()
                                               : "path " + project_lock::key_of(lock.string());
    const std::string project = is_copy(path) ? path.substr(0, path.size() - 4) + ".pro" : path;
    return {std::move(name_key), file_key_of(project)};
}

hold_pointer find_hold(const std::string& name_key, const std::string& file_key)
{
    auto& table = hold_table();
    for (const std::string& key : {name_key, file_key})
        if (const auto found = table.find(key); !key.empty() && found != table.end())
            return found->second;
    return nullptr;
}

// Binds both names of a new hold; null, with errno, when either cannot be had.
hold_pointer bind_both(const std::string& name_key, const std::string& file_key)
{
    auto made = std::make_shared<project_lock::hold>();
    made->name_key = name_key;
    made->name_socket = bind_hold(name_key);
    if (made->name_socket < 0)
        return nullptr;
    if (!file_key.empty())
    {
        made->file_socket = bind_hold(file_key);
        if (made->file_socket < 0)
        {
            const int error = errno;
            ::close(made->name_socket);
            errno = error;
            return nullptr;
        }
        made->file_key = file_key;
    }
    return made;
}

// Ends this context's share of a hold; the last one frees the names and removes the note.
void give_up(const hold_pointer& h)
{
    if (--h->users > 0)
        return;
    auto& table = hold_table();
    for (const std::string& key : {h->name_key, h->file_key})
        if (const auto found = table.find(key); found != table.end() && found->second == h)
            table.erase(found);
    for (const int fd : {h->name_socket, h->file_socket})
        if (fd >= 0)
            ::close(fd);
    if (h->note_fd >= 0)
        note_file::drop(h->note_fd, h->note);
}

std::string holder_line()
{
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    const char* user = std::getenv("USER");
    return "Held by process " + std::to_string(::getpid()) + " (" + (user ? user : "?") + "@" + host + ")";
}

// Writes the note of a hold of this process, taking its lock again when a program removed it; false when
// another process took the note meanwhile (from another network namespace or machine).
bool keep_note(project_lock::hold& h, const char* state)
{
    if (h.note_fd >= 0 && !note_file::names(h.note_fd, h.note))
    {
        ::close(h.note_fd);
        h.note_fd = -1;
    }
    if (h.note_fd < 0)
    {
        bool elsewhere = false;
        h.note_fd = note_file::take(h.note, elsewhere);
        if (elsewhere)
            return false;
    }
    if (h.note_fd >= 0)
        note_file::write(h.note_fd, holder_line() + "\n" + state + "\n");
    return true;
}
} // namespace

project_lock::~project_lock()
{
    release();
}

std::string project_lock::lock_file(const std::string& path)
{
    const auto dot = path.find_last_of('.');
    const auto slash = path.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + ".plk";
    return path.substr(0, dot) + ".plk";
}

std::string project_lock::key_of(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(link_target(path), error);
    if (error)
        return path;
    std::filesystem::path folder = std::filesystem::weakly_canonical(absolute.parent_path(), error);
    if (error)
        folder = absolute.parent_path();
    return (folder / absolute.filename()).lexically_normal().string();
}

bool project_lock::held_by_another_process(const std::string& path)
{
    const auto [name_key, file_key] = keys_of(link_target(path));
    std::lock_guard guard(g_mutex);
    if (find_hold(name_key, file_key))
        return false;
    const hold_pointer probe = bind_both(name_key, file_key);
    if (!probe)
        return errno == EADDRINUSE;
    for (const int fd : {probe->name_socket, probe->file_socket})
        if (fd >= 0)
            ::close(fd);
    return note_file::locked_elsewhere(lock_file(link_target(path)));
}

bool project_lock::held_by_this_process(const std::string& path)
{
    const auto [name_key, file_key] = keys_of(link_target(path));
    std::lock_guard guard(g_mutex);
    return find_hold(name_key, file_key) != nullptr;
}

int project_lock::acquire(const std::string& project)
{
    // A link to a project is held as the project it points to, and its note is written beside that one.
    const std::string path = link_target(project);
    const auto [name_key, file_key] = keys_of(path);
    std::lock_guard guard(g_mutex);
    auto& table = hold_table();
    int state = TM_LOCK_NONE;
    hold_pointer h = find_hold(name_key, file_key);
    if (h && h == m_hold)
    {
        m_path = path;
        return keep_note(*h, lock_note_read) ? TM_LOCK_NONE : TM_LOCK_OTHER;
    }
    if (h)
        state = TM_LOCK_LOCAL;
    else
    {
        h = bind_both(name_key, file_key);
        if (!h)
            return errno == EADDRINUSE ? TM_LOCK_OTHER : TM_LOCK_UNREADABLE;
        static notes_at_exit s_notes_at_exit;
        h->note = lock_file(path);
        // The names reach this network namespace only; the note's lock reaches the others.
        bool elsewhere = false;
        h->note_fd = note_file::take(h->note, elsewhere);
        if (elsewhere)
        {
            for (const int fd : {h->name_socket, h->file_socket})
                if (fd >= 0)
                    ::close(fd);
            return TM_LOCK_OTHER;
        }
        table.emplace(h->name_key, h);
        if (!h->file_key.empty())
            table.emplace(h->file_key, h);
    }
    ++h->users;
    const hold_pointer old_hold = std::exchange(m_hold, h);
    m_path = path;
    if (old_hold)
        give_up(old_hold);
    if (state == TM_LOCK_NONE)
        keep_note(*h, lock_note_read);
    return state;
}

void project_lock::moves_to(int fd, const std::string& written) const
{
    if (!m_hold || is_copy(link_target(written)))
        return;
    const std::string key = file_key_of(fd, "", AT_EMPTY_PATH);
    if (key.empty())
        return;
    std::lock_guard guard(g_mutex);
    // Where the file system keeps no birth time, the new file may have the number of a project file removed
    // while held: by this hold, whose name it is already, or by another, which holds a file that is gone. A
    // file just made is this hold's alone; its name and its note still tell.
    if (key == m_hold->file_key)
        return;
    const int socket = bind_hold(key);
    if (socket < 0 && errno != EADDRINUSE)
        throw failure(TM_ERR_FILE, errno);
    auto& table = hold_table();
    if (m_hold->file_socket >= 0)
    {
        table.erase(m_hold->file_key);
        ::close(m_hold->file_socket);
    }
    m_hold->file_key = socket >= 0 ? key : std::string();
    m_hold->file_socket = socket;
    if (socket >= 0)
        table.emplace(key, m_hold);
}

void project_lock::release()
{
    if (!m_hold)
        return;
    std::lock_guard guard(g_mutex);
    give_up(m_hold);
    m_hold.reset();
    m_path.clear();
}

void project_lock::note(const char* state) const
{
    if (!m_hold)
        return;
    std::lock_guard guard(g_mutex);
    keep_note(*m_hold, state);
}
} // namespace Vek::engine
