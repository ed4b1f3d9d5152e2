#include "core/system/ProcessFunctions.h"

#include "platform/win32/WinError.h"

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <sched.h>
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

struct ChildSetup;
pid_t CloneForExec(ChildSetup& setup);

// Starts children from a thread of its own that lasts as long as the process. The kernel sends a tied
// child its parent-death signal when the thread that started it ends, and the thread that asks for a child
// may be a short-lived worker. The thread blocks every signal, so that none meant for the process lands
// on it; the child sets the mask it is given before it runs anything.
class LastingForker
{
public:
    static LastingForker& Instance()
    {
        // Never destroyed: the thread waits on it until the process ends.
        static LastingForker* forker = new LastingForker;
        return *forker;
    }

    pid_t Start(ChildSetup* setup)
    {
        std::lock_guard caller(m_callerMutex);
        std::unique_lock lock(m_mutex);
        m_setup = setup;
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
            m_changed.wait(lock, [this] { return m_setup != nullptr; });
            m_result = CloneForExec(*m_setup);
            m_setup = nullptr;
            m_done = true;
            m_changed.notify_all();
        }
    }

    std::mutex m_callerMutex;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    ChildSetup* m_setup = nullptr;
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

// What the child of Spawn is given, in memory it shares with its parent until it executes the program.
struct ChildSetup
{
    const char* file;
    char* const* argv;
    char* const* envp;
    int sources[3];
    bool endWithParent;
    const char* folder;
    pid_t parent;
    sigset_t mask;
    int failure; // the errno of a failed start, written by the child before it ends
};

// Runs in the child on a stack of its own while the parent's thread waits, so only system calls: the
// memory is the parent's. A handler of the parent would run on that memory, so every caught signal goes
// back to its default before the mask of the starting thread is set again; the program then starts with
// that mask and with the handlers execve leaves. Not instrumented by AddressSanitizer: the marks it puts
// around a frame would stay on the parent's stack, where the child's stack lies.
__attribute__((no_sanitize("address"))) int RunChild(void* context)
{
    auto& c = *static_cast<ChildSetup*>(context);
    for (int signal = 1; signal < NSIG; ++signal)
    {
        struct sigaction action
        {
        };
        if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler != SIG_IGN &&
            action.sa_handler != SIG_DFL)
        {
            action = {};
            action.sa_handler = SIG_DFL;
            sigaction(signal, &action, nullptr);
        }
    }
    sigprocmask(SIG_SETMASK, &c.mask, nullptr);
    if (c.endWithParent && (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != c.parent))
        _exit(127);
    const int targets[] = {STDOUT_FILENO, STDIN_FILENO, STDERR_FILENO};
    for (int i = 0; i < 3; ++i)
        if (c.sources[i] >= 0 && c.sources[i] != targets[i] && dup2(c.sources[i], targets[i]) < 0)
        {
            c.failure = errno;
            _exit(127);
        }
    if (c.folder && *c.folder && chdir(c.folder) != 0)
    {
        c.failure = errno;
        _exit(127);
    }
    execve(c.file, c.argv, c.envp);
    c.failure = errno;
    _exit(127);
}

// Starts the child as vfork does: it shares this process's memory until execve, so nothing of a large
// parent is copied or marked copy-on-write, whose faults would follow every write of the parent after
// the start. The calling thread is suspended until the child has executed the program or failed; every
// signal stays blocked on it meanwhile. The child's failure, if any, is left in setup.failure.
pid_t CloneForExec(ChildSetup& setup)
{
    // The child's calls need little: sigaction, dup2, chdir and execve on a few frames. Only the pages it
    // touches at the top are ever faulted in.
    alignas(64) char stack[32 * 1024];
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t child = clone(RunChild, stack + sizeof stack, CLONE_VM | CLONE_VFORK | SIGCHLD, &setup);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return child;
}

pid_t Spawn(const char* program, std::vector<std::string> arguments, const char* environment, int output,
            int input, int error, bool endWithParent, const char* folder)
{
    if (!program || !*program)
        return -1;
    const std::string file = Executable(program);
    std::vector<std::string> variables = EnvironmentOf(environment);
    std::vector<char*> argv = Pointers(arguments);
    std::vector<char*> envp = Pointers(variables);
    ChildSetup setup{file.c_str(),
                     argv.data(),
                     envp.data(),
                     {output, input, error},
                     endWithParent,
                     folder,
                     getpid(),
                     {},
                     0};
    pthread_sigmask(SIG_SETMASK, nullptr, &setup.mask);
    // The main thread lasts as long as the process (its end ends the process unless it leaves by
    // pthread_exit, which no program here does), so a tied child it starts needs no lasting thread.
    const bool onMainThread = static_cast<pid_t>(syscall(SYS_gettid)) == setup.parent;
    pid_t child = -1;
    if (endWithParent && !onMainThread)
        child = LastingForker::Instance().Start(&setup);
    else
        child = CloneForExec(setup);
    if (child < 0)
        return -1;
    if (setup.failure != 0)
    {
        waitpid(child, nullptr, 0);
        // The caller names the system's reason.
        errno = setup.failure;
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
