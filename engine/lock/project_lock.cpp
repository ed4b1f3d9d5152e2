#include "engine/lock/project_lock.h"

#include "engine/api/tm_results.h"
#include "engine/file/project_file.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace Vek::engine
{
namespace
{
struct shared_hold
{
    int socket = -1;
    int users = 0;
};

// The holds of this process by key; contexts of the process share one hold per project.
std::mutex g_mutex;
std::map<std::string, shared_hold>& hold_table()
{
    static std::map<std::string, shared_hold> table;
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

// Ends this context's share of a hold; the last one frees the name and removes the note.
void give_up(std::map<std::string, shared_hold>& table, const std::string& key, const std::string& path)
{
    auto found = table.find(key);
    if (found == table.end() || --found->second.users > 0)
        return;
    ::close(found->second.socket);
    table.erase(found);
    std::error_code ignored;
    std::filesystem::remove(project_lock::lock_file(path), ignored);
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
    const std::string key = key_of(lock_file(link_target(path)));
    std::lock_guard guard(g_mutex);
    if (hold_table().contains(key))
        return false;
    const int fd = bind_hold(key);
    if (fd < 0)
        return errno == EADDRINUSE;
    ::close(fd);
    return false;
}

int project_lock::acquire(const std::string& project)
{
    // A link to a project is held as the project it points to, and its note is written beside that one.
    const std::string path = link_target(project);
    // Paths that share a lock file (a project and its ".~pr" copy) share the hold.
    const std::string key = key_of(lock_file(path));
    if (key == m_key)
    {
        m_path = path;
        note(lock_note_read);
        return TM_LOCK_NONE;
    }
    std::lock_guard guard(g_mutex);
    auto& table = hold_table();
    int state = TM_LOCK_NONE;
    if (auto found = table.find(key); found != table.end())
    {
        ++found->second.users;
        state = TM_LOCK_LOCAL;
    }
    else
    {
        const int fd = bind_hold(key);
        if (fd < 0)
            return errno == EADDRINUSE ? TM_LOCK_OTHER : TM_LOCK_UNREADABLE;
        table.emplace(key, shared_hold{fd, 1});
    }
    const std::string old_key = m_key;
    const std::string old_path = m_path;
    m_key = key;
    m_path = path;
    if (!old_key.empty())
        give_up(table, old_key, old_path);
    if (state == TM_LOCK_NONE)
        note(lock_note_read);
    return state;
}

void project_lock::release()
{
    if (m_key.empty())
        return;
    std::lock_guard guard(g_mutex);
    give_up(hold_table(), m_key, m_path);
    m_key.clear();
    m_path.clear();
}

void project_lock::note(const char* state) const
{
    if (m_key.empty())
        return;
    std::ofstream file(lock_file(m_path), std::ios::trunc);
    file << holder_line() << '\n' << state << '\n';
}
} // namespace Vek::engine
