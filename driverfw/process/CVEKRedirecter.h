// Runs a program as a child whose standard input, output and error go through pipes; one thread hands
// everything the child writes to a receiver, another waits for the child to end and reports its exit code.
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <sys/types.h>
#include <thread>

namespace Vek::driverfw
{
// The receiver of the redirecter's messages, called on the redirecter's threads.
class IRedirectTarget
{
public:
    virtual ~IRedirectTarget() = default;
    virtual void SendMessage(UINT message, uintptr_t wParam, intptr_t lParam) = 0;
};

// wParam the number of bytes read, lParam the address of the text, valid during the call.
constexpr UINT kRedirectOutputMessage = 0x2401;
// wParam 0, lParam the child's exit code (128 + the signal that ended it).
constexpr UINT kRedirectExitMessage = 0x2402;
} // namespace Vek::driverfw

class CVEKRedirecter : public CObject
{
public:
    CVEKRedirecter() = default;
    // Ends a child that still runs.
    ~CVEKRedirecter() override;
    CVEKRedirecter(const CVEKRedirecter&) = delete;
    CVEKRedirecter& operator=(const CVEKRedirecter&) = delete;

    // 1 when a file of that path exists; otherwise 0 and the earlier application stays.
    int SetApplication(const CString& path);
    // Split into arguments at blanks; double quotes keep blanks inside one argument. Never a shell.
    int SetCommandLine(const CString& commandLine);
    // 1 when it is an existing folder, else 0.
    int SetWorkingFolder(const CString& path);

    // Creates the pipes and starts the child; with a receiver also the output reader and the exit watcher.
    int Start(Vek::driverfw::IRedirectTarget* target);
    int CreatePipes();
    int StartProcess();
    // Closes the pipes without waiting for the child.
    void ClosePipes();
    int Terminate();

    bool IsFinished() const { return m_finished; }
    pid_t GetProcessId() const { return m_process; }
    // The pipe ends this side keeps: the child's standard input to write, its output to read; -1 when closed.
    int GetInputWriteEnd() const { return m_inputWrite; }
    int GetOutputReadEnd() const { return m_outputRead; }

private:
    void ReadOutputThread();
    void WatchExitThread();
    void JoinThreads();

    std::atomic<bool> m_finished{false};
    CString m_application;
    CString m_commandLine;
    CString m_workingFolder;
    int m_inputRead = -1;
    int m_inputWrite = -1;
    int m_outputRead = -1;
    int m_outputWrite = -1;
    // Wakes the reader when the watcher ends it.
    int m_stop[2] = {-1, -1};
    std::thread m_reader;
    std::thread m_watcher;
    std::atomic<bool> m_readerDone{false};
    Vek::driverfw::IRedirectTarget* m_target = nullptr;
    std::atomic<pid_t> m_process{0};
    std::mutex m_pipesMutex;
};
