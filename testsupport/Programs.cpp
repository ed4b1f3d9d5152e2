/*
 * Starts child programs without a shell and collects their output and exit status; every runner
 * ends in RunWithStreams. Standard output comes through a pipe read while the child runs, whereas
 * separate error output and input go through unnamed temporary files. The last function stands
 * apart and checks text for valid UTF-8.
 */
#include "testsupport/Programs.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <functional>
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
    // O_TMPFILE makes a file without a name, so closing the last descriptor removes it, also when
    // the test dies.
    const int fd = ::open("/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error(std::string("temporary file: ") + std::strerror(errno));
    return fd;
}

// The child wrote through a duplicate of this descriptor, which shares its file offset, so the
// offset stands at the end of the text and must be set back first.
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
// not negative, become its standard error and standard input. read, when given, is called with the output
// so far and the program's id after each piece of it.
int RunWithStreams(const std::vector<std::string>& arguments, std::string& output, int errorFd, int inputFd,
                   const std::function<void(const std::string&, pid_t)>& read = {})
{
    if (arguments.empty())
        throw std::runtime_error("run_program: no program named");
    int pipe_ends[2];
    // Both ends close when a program is started, but the copy dup2 makes as standard output does
    // not carry the flag and stays open in the child.
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    // Without a descriptor of its own the child shares this process's standard error, and likewise
    // its standard input.
    if (errorFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, errorFd, STDERR_FILENO);
    if (inputFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, inputFd, STDIN_FILENO);
    std::vector<char*> argv;
    // posix_spawnp wants char* but does not change the texts; the pointers stay good because
    // arguments outlives the call.
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_ends[1]);
    // posix_spawnp returns the error number itself, so errno is not consulted. The parent's write
    // end is closed by now: were it open, the read loop below would never meet the end of the
    // pipe.
    if (spawned != 0)
    {
        ::close(pipe_ends[0]);
        throw std::runtime_error("cannot start " + arguments[0] + ": " + std::strerror(spawned));
    }

    output.clear();
    char chunk[65536];
    // read gives 0 only when no process holds the write end any more, so a grandchild that
    // inherited it keeps the loop going after the child has ended.
    for (ssize_t n; (n = ::read(pipe_ends[0], chunk, sizeof chunk)) != 0;)
    {
        if (n > 0)
        {
            output.append(chunk, static_cast<size_t>(n));
            if (read)
                read(output, pid);
        }
        else if (errno != EINTR)
            break;
    }
    ::close(pipe_ends[0]);
    int status = 0;
    // Waits again when a signal interrupts; this also reaps the child, so its id must not be used
    // afterwards.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    // An exit with 3 gives 3; an end by SIGTERM, signal 15, gives 143.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
} // namespace

int run_program_status(const std::vector<std::string>& arguments, std::string& output)
{
    return RunWithStreams(arguments, output, -1, -1);
}

namespace
{
// Only one stream is read while the child runs. With files for the other two, a child that writes
// much to standard error or leaves its input unread cannot block against the parent, as it could
// with pipes.
ProgramRun RunApart(const std::vector<std::string>& arguments, const std::string& input,
                    const std::function<void(const std::string&, pid_t)>& read)
{
    const int errorFd = AnonymousFile();
    const int inputFd = AnonymousFile();
    ProgramRun run;
    try
    {
        // The whole input is written before the start and the offset then set back, since the
        // child reads from the shared offset; left at the end, it would find an empty input.
        if (::write(inputFd, input.data(), input.size()) != static_cast<ssize_t>(input.size()))
            throw std::runtime_error(std::string("temporary file: ") + std::strerror(errno));
        ::lseek(inputFd, 0, SEEK_SET);
        run.status = RunWithStreams(arguments, run.out, errorFd, inputFd, read);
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
} // namespace

ProgramRun run_program_streams(const std::vector<std::string>& arguments, const std::string& input)
{
    return RunApart(arguments, input, {});
}

ProgramRun run_program_until(const std::vector<std::string>& arguments, const std::string& text,
                             const std::function<void()>& meanwhile)
{
    bool seen = false;
    return RunApart(arguments, {},
                    [&](const std::string& output, pid_t pid)
                    {
                        // The whole output so far is searched each time, because a text such as
                        // "ready" may arrive as "rea" and "dy" in two reads.
                        if (seen || output.find(text) == std::string::npos)
                            return;
                        // Set first, so that later output neither calls meanwhile nor sends the
                        // signal again. The child is not yet waited for here, so its id is still
                        // its own. If the text never comes, the run lasts until the program ends
                        // by itself.
                        seen = true;
                        meanwhile();
                        ::kill(pid, SIGTERM);
                    });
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

size_t first_non_utf8(const std::string& text)
{
    for (size_t at = 0; at < text.size();)
    {
        const auto lead = static_cast<unsigned char>(text[at]);
        // The leading one bits of the first byte tell the length; 0 marks a byte that cannot begin
        // a character, such as the continuation byte 0x80.
        const size_t length = lead < 0x80             ? 1
                              : (lead & 0xE0) == 0xC0 ? 2
                              : (lead & 0xF0) == 0xE0 ? 3
                              : (lead & 0xF8) == 0xF0 ? 4
                                                      : 0;
        if (length == 0 || at + length > text.size())
            return at;
        // The shift leaves the lead's data bits: 0x1F for length 2, 0x0F for 3 and 0x07 for 4. E2
        // 82 AC starts with 2, becomes 2 << 6 | 2 = 130 and then 130 << 6 | 0x2C = 0x20AC.
        uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k)
        {
            const auto next = static_cast<unsigned char>(text[at + k]);
            if ((next & 0xC0) != 0x80)
                return at;
            code = (code << 6) | (next & 0x3F);
        }
        // Indexed by length: the least code that needs so many bytes. C1 BF decodes to 0x7F, below
        // 0x80, and is refused as overlong.
        constexpr uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kShortest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return at;
        at += length;
    }
    return std::string::npos;
}
} // namespace Vek::TestSupport
