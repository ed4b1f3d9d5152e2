// Helpers of the tests of named objects: names unique to the test process, child processes, leftovers in
// /dev/shm.
#pragma once

#include "platform/win32/NamedObject.h"

#include <chrono>
#include <dirent.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace VekTest
{
// Names carry the test process's pid; forked children inherit the same prefix.
inline const std::string& name_prefix()
{
    static const std::string prefix = "vektest_" + std::to_string(::getpid()) + "_";
    return prefix;
}

inline std::string unique(const std::string& label)
{
    return name_prefix() + label;
}

// The files that objects named by unique() left in /dev/shm.
inline std::vector<std::string> leftovers()
{
    std::vector<std::string> found;
    const std::string prefix = Vek::Win32::NamedObject::file_name(name_prefix()).substr(1);
    if (DIR* dir = ::opendir("/dev/shm"))
    {
        while (dirent* e = ::readdir(dir))
            if (std::string(e->d_name).rfind(prefix, 0) == 0)
                found.push_back(e->d_name);
        ::closedir(dir);
    }
    return found;
}

// Runs body in a forked child that ends with _exit(the body's result).
template <class Body> pid_t fork_child(Body body)
{
    name_prefix();
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(body());
    return pid;
}

inline int wait_child(pid_t pid)
{
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

inline double elapsed_ms(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}
} // namespace VekTest
