#include "testsupport/Programs.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Vek::TestSupport
{
namespace
{
// A file that exists only while it is open: the stream of a child that the parent reads afterwards.
int AnonymousFile()
{
    const int fd = ::open("/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error(std::string("temporary file: ") + std::strerror(errno));
    return fd;
}

std::string ReadAll(int fd)
{
    std::string text;
    ::lseek(fd, 0, SEEK_SET);
    char chunk[65536];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) != 0;)
    {
        if (n > 0)
            text.append(chunk, static_cast<size_t>(n));
        else if (errno != EINTR)
            break;
    }
    return text;
}

// Runs the program with standard output into a pipe that is read into output; errorFd and inputFd, when
// not negative, become its standard error and standard input.
int RunWithStreams(const std::vector<std::string>& arguments, std::string& output, int errorFd, int inputFd)
{
    if (arguments.empty())
        throw std::runtime_error("run_program: no program named");
    int pipe_ends[2];
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    if (errorFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, errorFd, STDERR_FILENO);
    if (inputFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, inputFd, STDIN_FILENO);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_ends[1]);
    if (spawned != 0)
    {
        ::close(pipe_ends[0]);
        throw std::runtime_error("cannot start " + arguments[0] + ": " + std::strerror(spawned));
    }

    output.clear();
    char chunk[65536];
    for (ssize_t n; (n = ::read(pipe_ends[0], chunk, sizeof chunk)) != 0;)
    {
        if (n > 0)
            output.append(chunk, static_cast<size_t>(n));
        else if (errno != EINTR)
            break;
    }
    ::close(pipe_ends[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
} // namespace

int run_program_status(const std::vector<std::string>& arguments, std::string& output)
{
    return RunWithStreams(arguments, output, -1, -1);
}

ProgramRun run_program_streams(const std::vector<std::string>& arguments, const std::string& input)
{
    const int errorFd = AnonymousFile();
    const int inputFd = AnonymousFile();
    ProgramRun run;
    try
    {
        if (::write(inputFd, input.data(), input.size()) != static_cast<ssize_t>(input.size()))
            throw std::runtime_error(std::string("temporary file: ") + std::strerror(errno));
        ::lseek(inputFd, 0, SEEK_SET);
        run.status = RunWithStreams(arguments, run.out, errorFd, inputFd);
        run.err = ReadAll(errorFd);
    }
    catch (...)
    {
        ::close(errorFd);
        ::close(inputFd);
        throw;
    }
    ::close(errorFd);
    ::close(inputFd);
    return run;
}

std::string run_program(const std::vector<std::string>& arguments)
{
    std::string output;
    const int status = run_program_status(arguments, output);
    if (status != 0)
        throw std::runtime_error(arguments[0] + " " + (arguments.size() > 1 ? arguments[1] : "") +
                                 " failed with status " + std::to_string(status));
    return output;
}

std::string run_python(const std::string& script, const std::vector<std::string>& arguments)
{
    std::vector<std::string> all = {"/usr/bin/python3", script};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return run_program(all);
}
} // namespace Vek::TestSupport
