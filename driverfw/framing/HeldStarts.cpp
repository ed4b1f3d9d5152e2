#include "driverfw/framing/HeldStarts.h"

#include "driverfw/framing/KeptCapacity.h"

namespace Vek::framing
{
void HeldStarts::Found(uint64_t start)
{
    m_whole.push_back(start);
    std::push_heap(m_whole.begin(), m_whole.end(), std::greater<>());
}

void HeldStarts::Clear()
{
    m_readTo = 0;
    ClearKeepingBound(m_unfinished);
    ClearKeepingBound(m_whole);
}
} // namespace Vek::framing
