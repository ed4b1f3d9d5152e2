#include "driverfw/process/CVEKRedirecter.h"

#include "core/system/ProcessFunctions.h"
#include "platform/mfc/CStringArray.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Vek::driverfw;

namespace
{
void CloseEnd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

CStringArray SplitCommandLine(const CString& text)
{
    CStringArray arguments;
    CString current;
    bool quoted = false;
    bool any = false;
    for (const char c : text.str())
    {
        if (c == '"')
        {
            quoted = !quoted;
            any = true;
        }
        else if ((c == ' ' || c == '\t') && !quoted)
        {
            if (any)
                arguments.Add(current);
            current.Empty();
            any = false;
        }
        else
        {
            current += c;
            any = true;
        }
    }
    if (any)
        arguments.Add(current);
    return arguments;
}
} // namespace

CVEKRedirecter::~CVEKRedirecter()
{
    Terminate();
    JoinThreads();
    ClosePipes();
    if (const pid_t child = m_process.exchange(0); child > 0)
        ::waitpid(child, nullptr, 0);
}

int CVEKRedirecter::SetApplication(const CString& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path.str(), error))
        return 0;
    m_application = path;
    return 1;
}

int CVEKRedirecter::SetCommandLine(const CString& commandLine)
{
    m_commandLine = commandLine;
    return 1;
}

int CVEKRedirecter::SetWorkingFolder(const CString& path)
{
    std::error_code error;
    if (!std::filesystem::is_directory(path.str(), error))
        return 0;
    m_workingFolder = path;
    return 1;
}

int CVEKRedirecter::CreatePipes()
{
    int output[2];
    int input[2];
    if (::pipe2(output, O_CLOEXEC) != 0)
        return 0;
    if (::pipe2(input, O_CLOEXEC) != 0)
    {
        ::close(output[0]);
        ::close(output[1]);
        return 0;
    }
    std::lock_guard lock(m_pipesMutex);
    m_outputRead = output[0];
    m_outputWrite = output[1];
    m_inputRead = input[0];
    m_inputWrite = input[1];
    return 1;
}

int CVEKRedirecter::StartProcess()
{
    const pid_t child = StartProcessWithHandles(
        m_application, SplitCommandLine(m_commandLine), nullptr, m_outputWrite, m_inputRead, m_outputWrite,
        false, m_workingFolder.IsEmpty() ? nullptr : m_workingFolder.GetString());
    if (child <= 0)
        return 0;
    m_process = child;
    // Only the child holds its ends now, so that the reader sees the end of its output when it ends.
    std::lock_guard lock(m_pipesMutex);
    CloseEnd(m_outputWrite);
    CloseEnd(m_inputRead);
    return 1;
}

int CVEKRedirecter::Start(IRedirectTarget* target)
{
    JoinThreads();
    m_finished = false;
    if (!CreatePipes() || !StartProcess())
        return 0;
    if (!target)
        return 1;
    if (::pipe2(m_stop, O_CLOEXEC) != 0)
        return 0;
    m_target = target;
    m_readerDone = false;
    m_reader = std::thread(&CVEKRedirecter::ReadOutputThread, this);
    m_watcher = std::thread(&CVEKRedirecter::WatchExitThread, this);
    return 1;
}

void CVEKRedirecter::ReadOutputThread()
{
    char buffer[4096];
    for (;;)
    {
        pollfd entries[2] = {{m_outputRead, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
        if (::poll(entries, 2, -1) < 0)
        {
            if (errno == EINTR)
                continue;
            break;
        }
        if (entries[1].revents)
            break;
        const ssize_t got = ::read(m_outputRead, buffer, sizeof buffer);
        if (got <= 0)
            break;
        if (m_target)
            m_target->SendMessage(kRedirectOutputMessage, static_cast<uintptr_t>(got),
                                  reinterpret_cast<intptr_t>(buffer));
    }
    m_readerDone = true;
}

void CVEKRedirecter::WatchExitThread()
{
    const pid_t child = m_process.load();
    int status = 0;
    int exitCode = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child)
    {
        m_process = 0;
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        // What the child wrote last reaches the receiver before its end, unless a descendant keeps the pipe.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (!m_readerDone && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (m_target)
            m_target->SendMessage(kRedirectExitMessage, 0, exitCode);
    }
    ClosePipes();
    m_target = nullptr;
    m_finished = true;
}

void CVEKRedirecter::JoinThreads()
{
    if (m_watcher.joinable())
        m_watcher.join();
    if (m_reader.joinable())
        m_reader.join();
    CloseEnd(m_stop[0]);
    CloseEnd(m_stop[1]);
}

void CVEKRedirecter::ClosePipes()
{
    // A running reader lets go of the output pipe before it is closed under it.
    if (m_reader.joinable() && !m_readerDone)
    {
        const char stop = 1;
        [[maybe_unused]] const ssize_t ignored = ::write(m_stop[1], &stop, 1);
        while (!m_readerDone)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::lock_guard lock(m_pipesMutex);
    CloseEnd(m_inputRead);
    CloseEnd(m_inputWrite);
    CloseEnd(m_outputRead);
    CloseEnd(m_outputWrite);
}

int CVEKRedirecter::Terminate()
{
    if (const pid_t child = m_process.load(); child > 0)
        ::kill(child, SIGKILL);
    return 1;
}
