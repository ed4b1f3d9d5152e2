#include "ipc/IpcEventBurst.h"

#include "ipc/IpcEvent.h"
#include "platform/win32/Handles.h"

#include <algorithm>

namespace
{
// The innermost burst of the thread; the driver writes and signals on its main thread alone.
thread_local CIpcEventBurst* t_burst = nullptr;
} // namespace

CIpcEventBurst::CIpcEventBurst() : m_outer(t_burst)
{
    t_burst = this;
}

CIpcEventBurst::~CIpcEventBurst()
{
    t_burst = m_outer;
    // A burst inside another leaves its sets to the outer one.
    if (m_outer)
    {
        for (CIpcEvent* event : m_held)
            HoldBack(*event);
        return;
    }
    bool woke = false;
    for (CIpcEvent* event : m_held)
        woke = event->SetAndWake() || woke;
    if (woke)
        Sleep(0);
}

bool CIpcEventBurst::HoldBack(CIpcEvent& event)
{
    if (!t_burst)
        return false;
    std::vector<CIpcEvent*>& held = t_burst->m_held;
    if (std::find(held.begin(), held.end(), &event) == held.end())
        held.push_back(&event);
    return true;
}

void CIpcEventBurst::Forget(const CIpcEvent& event)
{
    for (CIpcEventBurst* burst = t_burst; burst; burst = burst->m_outer)
        std::erase(burst->m_held, &event);
}
