// The command channel between the controlling process and one driver process: the settings buffer with its
// command record and six named events, each of which one side sets and the other waits on.
#pragma once

#include "ipc/IpcBufferClient.h"
#include "platform/mfc/CObArray.h"
#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <sys/types.h>

class CIpcEvent;

constexpr int EVT_UPDATE_READY = 0;
constexpr int EVT_TRIGGER_DSP = 1;
constexpr int EVT_NEW_SETTINGS = 2;
constexpr int EVT_SETTINGS_READ = 3;
constexpr int EVT_CLOSE = 4;
constexpr int EVT_FIX_READY = 5;

constexpr int CMD_UNDEFINED = 0;
constexpr int CMD_INIT = 1;
constexpr int CMD_PLAY = 2;
constexpr int CMD_TRIGGER = 3;
constexpr int CMD_RESET = 4;
constexpr int CMD_SETTINGS = 5;
constexpr int CMD_STOP = 6;
constexpr int CMD_PAUSE = 7;
constexpr int CMD_EXIT = 8;
constexpr int CMD_RES_UPDATE = 9;
constexpr int CMD_RAW_UPDATE = 10;
constexpr int CMD_RECORD = 11;
constexpr int CMD_FIX_UPDATE = 12;
constexpr int CMD_SPLIT = 13;
constexpr int CMD_HEARTBEAT = 14;
constexpr int CMD_DEVICE_SETTINGS = 15;
constexpr int CMD_MONITOR_SETTINGS = 16;

// Record 1 of block 1 of the settings buffer.
struct CommandRecord
{
    int32_t code;
    uint8_t reserved[36];
};
static_assert(sizeof(CommandRecord) == 40 && offsetof(CommandRecord, reserved) == 4);

class CChildProcess : public CObject
{
public:
    // Creating side: builds the key of processId (the controlling process, which must be alive) and channel,
    // creates the settings buffer and the events, and starts program with arguments (no shell between) and
    // "Prefix" set to the key in the child's environment only. The child ends when this process ends.
    CChildProcess(const CString& program, const CStringArray& arguments, DWORD processId, int channel);
    // Opening side, in the driver.
    explicit CChildProcess(const CString& key);
    // Whether a creating side made the channel of the key: a driver started with a key no controller made
    // would wait for commands that never come.
    static bool ChannelExists(const CString& key);
    ~CChildProcess() override;
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    BOOL SetEvent(int index);
    BOOL ResetEvent(int index);
    HANDLE GetEventHandle(int index) const;
    // Throws CInvalidArgException for an index outside 0..5.
    int WaitForEvent(int index, DWORD timeoutMs, DWORD& result);
    bool IsEventSignalled(int index, DWORD timeoutMs);

    void WriteCommand(int code);
    int ReadCommand();
    int SendSettingsAndWait(DWORD timeoutMs);

    // Creating side; 0 on the opening side or when no driver was started.
    BOOL Terminate();
    pid_t GetProcessId() const { return m_processId; }
    // Waits up to timeoutMs (INFINITE for no limit) for the driver to end and reaps it: its exit code, or
    // 128 + the signal that ended it. False while it runs, or on the opening side.
    bool WaitForExit(DWORD timeoutMs, int& exitCode);

    CIpcBufferClient* GetSettingsBuffer() const { return m_settings; }
    const CString& GetKey() const { return m_key; }
    const CString& GetCommandLine() const { return m_commandLine; }
    bool IsCreating() const { return m_creating != 0; }
    bool IsValid() const { return m_valid != 0; }

    static CString GetEventName(int index);
    static CString GetCommandName(int code);
    // "%08X_%04d"
    static CString MakeKey(DWORD processId, int channel);

private:
    void CreateEvents();
    CIpcEvent& Event(int index) const;
    HANDLE Handle(int index) const;
    // Whether this side sets (or, for the other operations, resets and waits on) the event.
    bool SetsEvent(int index) const;

    CIpcBufferClient* m_settings = nullptr;
    CObArray m_events;
    CString m_commandLine;
    CString m_key;
    int32_t m_creating = 0;
    pid_t m_processId = 0;
    int32_t m_valid = 0;
};
