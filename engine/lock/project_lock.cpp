#include "engine/lock/project_lock.h"

#include "engine/api/tm_results.h"
#include "engine/file/project_file.h"
#include "engine/store/failure.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <strings.h>
#include <sys/socket.h>
#include <sys/stat.h>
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
    int users = 0;
};

namespace
{
using hold_pointer = std::shared_ptr<project_lock::hold>;

// The holds of this process by each of their keys; contexts of the process share one hold per project.
std::mutex g_mutex;
std::map<std::string, hold_pointer>& hold_table()
{
    static std::map<std::string, hold_pointer> table;
    return table;
}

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

std::string file_key_of(const struct stat& s)
{
    return "file " + std::to_string(s.st_dev) + ":" + std::to_string(s.st_ino);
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
    struct stat s
    {
    };
    std::string name_key = ::stat(folder.c_str(), &s) == 0
                               ? "name " + file_key_of(s) + "/" + lock.filename().string()
                               : "path " + project_lock::key_of(lock.string());
    const std::string project = is_copy(path) ? path.substr(0, path.size() - 4) + ".pro" : path;
    std::string file_key = ::stat(project.c_str(), &s) == 0 ? file_key_of(s) : std::string();
    return {std::move(name_key), std::move(file_key)};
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
void give_up(const hold_pointer& h, const std::string& path)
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
    ::unlink(project_lock::lock_file(path).c_str());
}

std::string holder_line()
{
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    const char* user = std::getenv("USER");
    return "Held by process " + std::to_string(::getpid()) + " (" + (user ? user : "?") + "@" + host + ")";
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
    return false;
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
        note(lock_note_read);
        return TM_LOCK_NONE;
    }
    if (h)
        state = TM_LOCK_LOCAL;
    else
    {
        h = bind_both(name_key, file_key);
        if (!h)
            return errno == EADDRINUSE ? TM_LOCK_OTHER : TM_LOCK_UNREADABLE;
        table.emplace(h->name_key, h);
        if (!h->file_key.empty())
            table.emplace(h->file_key, h);
    }
    ++h->users;
    const hold_pointer old_hold = std::exchange(m_hold, h);
    const std::string old_path = std::exchange(m_path, path);
    if (old_hold)
        give_up(old_hold, old_path);
    if (state == TM_LOCK_NONE)
        note(lock_note_read);
    return state;
}

void project_lock::moves_to(int fd, const std::string& written) const
{
    struct stat s
    {
    };
    if (!m_hold || is_copy(link_target(written)) || ::fstat(fd, &s) != 0)
        return;
    const std::string key = file_key_of(s);
    std::lock_guard guard(g_mutex);
    const int socket = bind_hold(key);
    if (socket < 0)
        throw failure(errno == EADDRINUSE ? TM_ERR_LOCKED : TM_ERR_FILE);
    auto& table = hold_table();
    if (m_hold->file_socket >= 0)
    {
        table.erase(m_hold->file_key);
        ::close(m_hold->file_socket);
    }
    m_hold->file_key = key;
    m_hold->file_socket = socket;
    table.emplace(key, m_hold);
}

void project_lock::release()
{
    if (!m_hold)
        return;
    std::lock_guard guard(g_mutex);
    give_up(m_hold, m_path);
    m_hold.reset();
    m_path.clear();
}

void project_lock::note(const char* state) const
{
    if (!m_hold)
        return;
    const std::string text = holder_line() + "\n" + state + "\n";
    try
    {
        replace_file(lock_file(m_path), {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    }
    catch (const failure&)
    {
        // The note only tells; the hold stands without it.
    }
}
} // namespace Vek::engine
