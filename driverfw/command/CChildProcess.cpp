#include "driverfw/command/CChildProcess.h"

#include "core/system/ProcessFunctions.h"
#include "ipc/IpcEvent.h"
#include "platform/mfc/CException.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Synch.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <sys/wait.h>

extern char** environ;

namespace
{
constexpr std::array<const char*, 6> kEventSuffixes{"_UPDATE_READY",  "_TRIGGER_DSP", "_NEW_SETTINGS",
                                                    "_SETTINGS_READ", "_CLOSE",       "_FIX_READY"};
constexpr std::array<const char*, 6> kEventNames{"EVT_UPDATE_READY",  "EVT_TRIGGER_DSP", "EVT_NEW_SETTINGS",
                                                 "EVT_SETTINGS_READ", "EVT_CLOSE",       "EVT_FIX_READY"};
constexpr std::array<const char*, 17> kCommandNames{"CMD_UNDEFINED",
                                                    "CMD_INIT",
                                                    "CMD_PLAY",
                                                    "CMD_TRIGGER",
                                                    "CMD_RESET",
                                                    "CMD_SETTINGS",
                                                    "CMD_STOP",
                                                    "CMD_PAUSE",
                                                    "CMD_EXIT",
                                                    "CMD_RES_UPDATE",
                                                    "CMD_RAW_UPDATE",
                                                    "CMD_RECORD",
                                                    "CMD_FIX_UPDATE",
                                                    "CMD_SPLIT",
                                                    "CMD_HEARTBEAT",
                                                    "CMD_DEVICE_SETTINGS",
                                                    "CMD_MONITOR_SETTINGS"};

// This process's environment without any "Prefix", with the key as "Prefix", as an environment block.
std::string ChildEnvironment(const CString& key)
{
    std::string block;
    for (char** variable = environ; *variable; ++variable)
        if (std::strncmp(*variable, "Prefix=", 7) != 0)
            block.append(*variable).push_back('\0');
    block.append("Prefix=").append(key.str()).push_back('\0');
    block.push_back('\0');
    return block;
}

bool ProcessExists(DWORD processId)
{
    const auto pid = static_cast<pid_t>(processId);
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}
} // namespace

CString CChildProcess::MakeKey(DWORD processId, int channel)
{
    CString key;
    key.Format("%08X_%04d", static_cast<unsigned>(processId), channel);
    return key;
}

CChildProcess::CChildProcess(const CString& program, const CStringArray& arguments, DWORD processId,
                             int channel)
    : m_creating(1)
{
    m_commandLine = program;
    for (INT_PTR i = 0; i < arguments.GetSize(); ++i)
        m_commandLine += " " + arguments[i];
    m_key = MakeKey(processId, channel);
    m_settings = new CIpcBufferClient(m_key + "_SETTINGS", 1);
    CreateEvents();
    if (!ProcessExists(processId))
        return;
    const std::string environment = ChildEnvironment(m_key);
    const pid_t child = StartProcessWithHandles(program, arguments, environment.data(), -1, -1, -1, true);
    if (child > 0)
    {
        m_processId = child;
        m_valid = 1;
    }
}

CChildProcess::CChildProcess(const CString& key) : m_key(key)
{
    CreateEvents();
    m_settings = new CIpcBufferClient(m_key + "_SETTINGS", 0);
    m_valid = 1;
}

bool CChildProcess::ChannelExists(const CString& key)
{
    HANDLE event = OpenEventA(SYNCHRONIZE, FALSE, (key + kEventSuffixes[EVT_NEW_SETTINGS]).GetString());
    if (event == nullptr)
        return false;
    CloseHandle(event);
    return true;
}

CChildProcess::~CChildProcess()
{
    for (INT_PTR i = 0; i < m_events.GetSize(); ++i)
        delete m_events[i];
    m_events.RemoveAll();
    delete m_settings;
}

void CChildProcess::CreateEvents()
{
    m_events.SetSize(kEventSuffixes.size());
    for (size_t i = 0; i < kEventSuffixes.size(); ++i)
        m_events[static_cast<INT_PTR>(i)] = new CIpcEvent(m_key + kEventSuffixes[i]);
}

CIpcEvent& CChildProcess::Event(int index) const
{
    return *static_cast<CIpcEvent*>(m_events[index]);
}

HANDLE CChildProcess::Handle(int index) const
{
    return Event(index).GetHandle();
}

bool CChildProcess::SetsEvent(int index) const
{
    return (index == EVT_NEW_SETTINGS) == (m_creating != 0);
}

BOOL CChildProcess::SetEvent(int index)
{
    if (index < 0 || index > 5 || !SetsEvent(index))
        return 0;
    return Event(index).SetAndYieldToWaiter();
}

BOOL CChildProcess::ResetEvent(int index)
{
    if (index < 0 || index > 5 || SetsEvent(index))
        return 0;
    return Event(index).Reset();
}

HANDLE CChildProcess::GetEventHandle(int index) const
{
    if (index < 0 || index > 5 || SetsEvent(index))
        return nullptr;
    return Handle(index);
}

int CChildProcess::WaitForEvent(int index, DWORD timeoutMs, DWORD& result)
{
    if (index < 0 || index > 5)
        throw CInvalidArgException();
    if (SetsEvent(index))
        return 0;
    result = Event(index).Wait(timeoutMs);
    return 1;
}

bool CChildProcess::IsEventSignalled(int index, DWORD timeoutMs)
{
    DWORD result = WAIT_TIMEOUT;
    return WaitForEvent(index, timeoutMs, result) && result == WAIT_OBJECT_0;
}

void CChildProcess::WriteCommand(int code)
{
    CommandRecord record{};
    record.code = code;
    if (m_settings && m_settings->Lock())
    {
        m_settings->WriteRecord(1, 1, &record);
        m_settings->Unlock();
    }
}

int CChildProcess::ReadCommand()
{
    CommandRecord record{};
    if (m_settings && m_settings->Lock())
    {
        Vek::MultiIPCBuffer& buffer = m_settings->GetBuffer();
        // Only the code counts, and a controller may have chosen a record narrower than 40 bytes.
        if (buffer.capacity(0) > 0 && buffer.record_size(0) >= sizeof record.code)
            std::memcpy(&record.code, buffer.record_data(0, 0), sizeof record.code);
        m_settings->Unlock();
    }
    return record.code;
}

int CChildProcess::SendSettingsAndWait(DWORD timeoutMs)
{
    ResetEvent(EVT_SETTINGS_READ);
    SetEvent(EVT_NEW_SETTINGS);
    if (!IsEventSignalled(EVT_SETTINGS_READ, timeoutMs))
        return 0;
    ResetEvent(EVT_SETTINGS_READ);
    return 1;
}

BOOL CChildProcess::Terminate()
{
    if (!m_creating || m_processId <= 0)
        return 0;
    return ::kill(m_processId, SIGKILL) == 0;
}

bool CChildProcess::WaitForExit(DWORD timeoutMs, int& exitCode)
{
    if (!m_creating || m_processId <= 0)
        return false;
    if (WaitForManyObjects(1, &m_processId, timeoutMs) != WAIT_OBJECT_0)
        return false;
    int status = 0;
    if (::waitpid(m_processId, &status, 0) != m_processId)
        return false;
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    m_processId = 0;
    return true;
}

CString CChildProcess::GetEventName(int index)
{
    return index >= 0 && index < 6 ? CString(kEventNames[static_cast<size_t>(index)])
                                   : CString("EVT unknown");
}

CString CChildProcess::GetCommandName(int code)
{
    return code >= 0 && code < 17 ? CString(kCommandNames[static_cast<size_t>(code)])
                                  : CString("CMD unknown");
}
