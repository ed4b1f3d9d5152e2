#include "tools/controller/LiveCounts.h"

#include <utility>

namespace Vek::tools
{
LiveCounts::LiveCounts(std::string address) : m_address(std::move(address)) {}

std::string LiveCounts::Note(const Vek::driverfw::DriverCounts& counts, Clock::time_point now)
{
    std::string text;
    const uint64_t drops = counts.queueDrops.value_or(0);
    if (drops > m_dropsTold && now - m_dropsToldAt >= std::chrono::seconds(1))
    {
        text += "the system dropped " + std::to_string(drops - m_dropsTold) +
                (drops - m_dropsTold == 1 ? " datagram" : " datagrams") + " before the driver took them (" +
                std::to_string(drops) + " since it started): its socket's receive queue was full\n";
        m_dropsTold = drops;
        m_dropsToldAt = now;
    }
    if (!counts.otherSender.empty() && counts.otherSender != m_senderTold)
    {
        text += "the source filter refuses the datagrams of " + counts.otherSender + ": system.address " +
                m_address + " is the one sender the driver takes\n";
        m_senderTold = counts.otherSender;
    }
    return text;
}
} // namespace Vek::tools
