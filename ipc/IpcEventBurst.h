// Holds back the sets of the events of this thread while a burst of data is written, and makes them at its
// end: a reader is woken and given the processor once per burst instead of once per datagram.
#pragma once

#include <vector>

class CIpcEvent;

class CIpcEventBurst
{
public:
    CIpcEventBurst();
    // Sets every event held back, in the order of their first sets, and yields the processor once when a
    // waiter of any of them slept.
    ~CIpcEventBurst();
    CIpcEventBurst(const CIpcEventBurst&) = delete;
    CIpcEventBurst& operator=(const CIpcEventBurst&) = delete;

    // True when a burst of this thread holds the set of the event back.
    static bool HoldBack(CIpcEvent& event);
    // An event that is gone is no longer set at the end of the burst.
    static void Forget(const CIpcEvent& event);

private:
    CIpcEventBurst* m_outer;
    std::vector<CIpcEvent*> m_held;
};
