#include "driverfw/framing/HeldStarts.h"

#include "driverfw/framing/KeptCapacity.h"

namespace Vek::framing
{
void HeldStarts::Found(uint64_t start)
{
    m_whole.push_back(start);
    std::push_heap(m_whole.begin(), m_whole.end(), std::greater<>());
}

void HeldStarts::Waiting(uint64_t start, uint64_t end)
{
    m_unfinished.push_back({end, start});
    std::push_heap(m_unfinished.begin(), m_unfinished.end(), EarliestEnd);
    m_waiting.push_back({end, start});
}

uint64_t HeldStarts::FirstWaiting(uint64_t front, uint64_t end)
{
    while (m_waitingFrom < m_waiting.size() &&
           (m_waiting[m_waitingFrom].start <= front || m_waiting[m_waitingFrom].end <= end))
        ++m_waitingFrom;
    if (m_waitingFrom == m_waiting.size())
    {
        m_waiting.clear();
        m_waitingFrom = 0;
        return UINT64_MAX;
    }
    // Those passed are given back once they outnumber the rest, so that each moves a bounded number of times.
    if (2 * m_waitingFrom >= m_waiting.size())
    {
        m_waiting.erase(m_waiting.begin(), m_waiting.begin() + static_cast<ptrdiff_t>(m_waitingFrom));
        m_waitingFrom = 0;
    }
    return m_waiting[m_waitingFrom].start;
}

void HeldStarts::Clear()
{
    m_readTo = 0;
    ClearKeepingBound(m_unfinished);
    ClearKeepingBound(m_whole);
    ClearKeepingBound(m_waiting);
    m_waitingFrom = 0;
}
} // namespace Vek::framing
