// The watcher thread: reloads the settings whenever another process sets "Console_Global_Settings".
#include "driverfw/project/CProjectSettings.h"

#include "ipc/IpcEvent.h"
#include "platform/win32/Synch.h"

#include <chrono>

namespace
{
constexpr const char* kChangedEventName = "Console_Global_Settings";
// Every process waiting on the event wakes for one signal; the pause lets them all see it before it is
// reset.
constexpr int kPauseBeforeResetMs = 100;
// A failed reload is tried again after this long instead of spinning.
constexpr int kRetryAfterFailureMs = 1000;
} // namespace

void CProjectSettings::StartWatcher(int watch)
{
    if (!watch)
        return;
    m_changedEvent = std::make_unique<CIpcEvent>(kChangedEventName);
    m_stopRequested = false;
    m_stopping = false;
    m_watcher = std::thread(ProjectSettingsWatcherProc, this);
}

bool CProjectSettings::WaitForStop(int milliseconds)
{
    std::unique_lock lock(m_stopLock);
    return m_stopSignal.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                 [this] { return m_stopRequested; });
}

void CProjectSettings::StopWatcher()
{
    {
        std::lock_guard lock(m_stopLock);
        m_stopRequested = true;
    }
    m_stopping = true;
    m_stopSignal.notify_all();
    if (m_watcher.joinable())
    {
        // The watcher sleeps on the event without a time-out: the wake ends that sleep.
        WakeEventWaiters(m_changedEvent->GetHandle());
        m_watcher.join();
    }
    m_changedEvent.reset();
}

UINT ProjectSettingsWatcherProc(CProjectSettings* settings)
{
    const HANDLE changed = settings->m_changedEvent->GetHandle();
    // A failed reload is retried without waiting for the event again.
    bool retry = false;
    for (;;)
    {
        const DWORD result =
            retry ? WAIT_OBJECT_0 : WaitForEventUnlessAbandoned(changed, INFINITE, settings->m_stopping);
        if (result == WAIT_OBJECT_0)
        {
            if (!retry)
            {
                if (settings->WaitForStop(kPauseBeforeResetMs))
                    return 0;
                // Reset before the file is read: a change announced from here on sets the event again and
                // is read on the next pass, and one announced before is in the file this pass reads.
                ResetEvent(changed);
            }
            retry = !settings->Reload();
            if (retry && settings->WaitForStop(kRetryAfterFailureMs))
                return 0;
        }
        else if (result != WAIT_TIMEOUT)
        {
            return 1;
        }
        if (settings->WaitForStop(0))
            return 0;
    }
}
