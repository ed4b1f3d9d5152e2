#include "core/system/ProcessFunctions.h"

#include "platform/win32/WinError.h"

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <set>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
std::mutex g_tiedMutex;
std::set<pid_t> g_tied;

// Forks on a thread of its own that lasts as long as the process. The kernel sends a tied child its
// parent-death signal when the thread that forked it ends, and the thread that asks for a child may be
// a short-lived worker. The thread blocks every signal, so that none meant for the process lands on it;
// the child sets the mask it is given before it runs anything.
class LastingForker
{
public:
    using ChildPart = void (*)(void* context);

    static LastingForker& Instance()
    {
        // Never destroyed: the thread waits on it until the process ends.
        static LastingForker* forker = new LastingForker;
        return *forker;
    }

    pid_t Fork(ChildPart part, void* context)
    {
        std::lock_guard caller(m_callerMutex);
        std::unique_lock lock(m_mutex);
        m_part = part;
        m_context = context;
        m_done = false;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_done; });
        return m_result;
    }

private:
    LastingForker()
    {
        sigset_t all, previous;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &previous);
        std::thread(&LastingForker::Run, this).detach();
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }

    [[noreturn]] void Run()
    {
        std::unique_lock lock(m_mutex);
        for (;;)
        {
            m_changed.wait(lock, [this] { return m_part != nullptr; });
            const pid_t child = fork();
            if (child == 0)
                m_part(m_context);
            m_result = child;
            m_part = nullptr;
            m_done = true;
            m_changed.notify_all();
        }
    }

    std::mutex m_callerMutex;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    ChildPart m_part = nullptr;
    void* m_context = nullptr;
    pid_t m_result = -1;
    bool m_done = false;
};

// The file to execute: program itself when it names a folder, else the first executable match in $PATH.
std::string Executable(const std::string& program)
{
    if (program.empty() || program.find('/') != std::string::npos)
        return program;
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    for (size_t start = 0; start <= folders.size();)
    {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string folder = end > start ? folders.substr(start, end - start) : ".";
        const std::string candidate = folder + "/" + program;
        struct stat info;
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return program;
}

std::vector<std::string> EnvironmentOf(const char* block)
{
    std::vector<std::string> variables;
    if (!block)
    {
        for (char** variable = environ; *variable; ++variable)
            variables.emplace_back(*variable);
        return variables;
    }
    for (const char* variable = block; *variable; variable += std::strlen(variable) + 1)
        variables.emplace_back(variable);
    return variables;
}

std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Only async-signal-safe calls between fork and exec; a failed exec sends its errno through the pipe.
pid_t Spawn(const char* program, std::vector<std::string> arguments, const char* environment, int output,
            int input, int error, bool endWithParent, const char* folder)
{
    if (!program || !*program)
        return -1;
    std::string file = Executable(program);
    std::vector<std::string> variables = EnvironmentOf(environment);
    std::vector<char*> argv = Pointers(arguments);
    std::vector<char*> envp = Pointers(variables);
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return -1;
    struct ChildSetup
    {
        const std::string& file;
        std::vector<char*>& argv;
        std::vector<char*>& envp;
        int report[2];
        int sources[3];
        bool endWithParent;
        const char* folder;
        pid_t parent;
        sigset_t mask;
    };
    ChildSetup setup{file,   argv,     envp, {report[0], report[1]}, {output, input, error}, endWithParent,
                     folder, getpid(), {}};
    pthread_sigmask(SIG_SETMASK, nullptr, &setup.mask);
    const auto inChild = [](void* context)
    {
        const auto& c = *static_cast<ChildSetup*>(context);
        sigprocmask(SIG_SETMASK, &c.mask, nullptr);
        close(c.report[0]);
        if (c.endWithParent && (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != c.parent))
            _exit(127);
        const int targets[] = {STDOUT_FILENO, STDIN_FILENO, STDERR_FILENO};
        for (int i = 0; i < 3; ++i)
            if (c.sources[i] >= 0 && c.sources[i] != targets[i] && dup2(c.sources[i], targets[i]) < 0)
                _exit(127);
        if (c.folder && *c.folder && chdir(c.folder) != 0)
        {
            const int failure = errno;
            [[maybe_unused]] const ssize_t ignored = write(c.report[1], &failure, sizeof failure);
            _exit(127);
        }
        execve(c.file.c_str(), c.argv.data(), c.envp.data());
        const int failure = errno;
        [[maybe_unused]] const ssize_t ignored = write(c.report[1], &failure, sizeof failure);
        _exit(127);
    };
    pid_t child = -1;
    if (endWithParent)
        child = LastingForker::Instance().Fork(inChild, &setup);
    else if ((child = fork()) == 0)
        inChild(&setup);
    close(report[1]);
    if (child < 0)
    {
        close(report[0]);
        return -1;
    }
    int failure = 0;
    ssize_t got;
    while ((got = read(report[0], &failure, sizeof failure)) < 0 && errno == EINTR)
    {
    }
    close(report[0]);
    if (got > 0)
    {
        waitpid(child, nullptr, 0);
        return -1;
    }
    if (endWithParent)
    {
        std::lock_guard lock(g_tiedMutex);
        g_tied.insert(child);
    }
    return child;
}
} // namespace

pid_t StartProcess(const char* program, const char* argument, const char* environment, bool endWithParent)
{
    std::vector<std::string> arguments{program ? program : ""};
    if (argument)
        arguments.emplace_back(argument);
    return Spawn(program, std::move(arguments), environment, -1, -1, -1, endWithParent, nullptr);
}

pid_t StartProcessWithHandles(const char* program, const CStringArray& arguments, const char* environment,
                              int output, int input, int error, bool endWithParent, const char* folder)
{
    std::vector<std::string> argv{program ? program : ""};
    for (INT_PTR i = 0; i < arguments.GetSize(); ++i)
        argv.push_back(arguments[i].str());
    return Spawn(program, std::move(argv), environment, output, input, error, endWithParent, folder);
}

bool AddProcessToJob(pid_t process)
{
    std::lock_guard lock(g_tiedMutex);
    return g_tied.count(process) != 0;
}

DWORD WaitForManyObjects(DWORD count, const pid_t* processes, DWORD timeout)
{
    std::vector<pollfd> waits;
    DWORD result = WAIT_TIMEOUT;
    for (DWORD i = 0; i < count; ++i)
    {
        const int fd = static_cast<int>(syscall(SYS_pidfd_open, processes[i], 0));
        if (fd < 0)
        {
            result = WAIT_FAILED;
            break;
        }
        waits.push_back({fd, POLLIN, 0});
    }
    if (result != WAIT_FAILED && count > 0)
    {
        const int wait = timeout == INFINITE ? -1 : static_cast<int>(std::min<DWORD>(timeout, INT32_MAX));
        int ready;
        while ((ready = poll(waits.data(), waits.size(), wait)) < 0 && errno == EINTR)
        {
        }
        if (ready < 0)
            result = WAIT_FAILED;
        for (DWORD i = 0; ready > 0 && i < count; ++i)
            if (waits[i].revents & (POLLIN | POLLHUP))
            {
                result = WAIT_OBJECT_0 + i;
                break;
            }
    }
    for (const pollfd& wait : waits)
        close(wait.fd);
    return result;
}
