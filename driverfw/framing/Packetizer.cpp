#include "driverfw/framing/Packetizer.h"

#include "driverfw/framing/BoostSignalsSubsciption.h"
#include "driverfw/framing/DecoderBuffer.h"

#include <boost/signals2/signal.hpp>

#include <algorithm>

namespace Vek::IO
{
struct Packetizer::Packetizer_imp::Signal
{
    boost::signals2::signal<void(std::shared_ptr<CDataChunk>)> signal;
};

Packetizer::Packetizer_imp::Packetizer_imp(std::vector<unsigned char> syncPattern, int sizeOffset,
                                           int byteOrder, int sizeAddend, SizeFunction sizeFunction,
                                           int sizeFieldLength, uint32_t maxPacketLength)
    : m_syncPattern(std::move(syncPattern)), m_sizeOffset(sizeOffset), m_sizeAddend(sizeAddend),
      m_byteOrder(byteOrder), m_signal(std::make_unique<Signal>()), m_sizeFunction(std::move(sizeFunction)),
      m_sizeFieldLength(sizeFieldLength), m_maxPacketLength(maxPacketLength)
{
}

Packetizer::Packetizer_imp::~Packetizer_imp() = default;

void Packetizer::Packetizer_imp::push_data(std::shared_ptr<CDataChunk> chunk)
{
    if (!chunk)
        return;
    if (!m_pending)
        m_pending = std::move(chunk);
    else
        m_pending->append({chunk});
    try
    {
        for (int next = step(); next != m_state; next = step())
            m_state = next;
    }
    catch (...)
    {
        // The packet is already cut from the pending bytes: start afresh rather than frame from the middle.
        reset();
        throw;
    }
}

void Packetizer::Packetizer_imp::reset()
{
    m_pending.reset();
    m_packetLength = 0;
    m_state = 0;
}

std::unique_ptr<Subscription> Packetizer::Packetizer_imp::subscribe(PacketHandler handler)
{
    return std::make_unique<BoostSignalsSubsciption>(
        m_signal->signal.connect(std::move(handler), boost::signals2::at_back));
}

int Packetizer::Packetizer_imp::step()
{
    const size_t n = m_pending ? m_pending->size() : 0;
    switch (m_state)
    {
    case 0:
    {
        const std::span<const uint8_t> held(m_pending ? m_pending->data() : nullptr, n);
        const ptrdiff_t found = Vek::framing::FindBytes(held, m_syncPattern);
        if (found < 0)
        {
            // Only the bytes that may begin a pattern still arriving are kept.
            if (n >= m_syncPattern.size())
                m_pending = m_pending->split(static_cast<unsigned int>(n - (m_syncPattern.size() - 1)));
            return 0;
        }
        m_pending = m_pending->split(static_cast<unsigned int>(found));
        return 1;
    }
    case 1:
    {
        const uint64_t header = static_cast<uint64_t>(std::max(0, m_sizeOffset)) +
                                static_cast<uint64_t>(std::max(0, m_sizeFieldLength));
        if (n < header)
            return 1;
        const int64_t length =
            static_cast<int64_t>(m_sizeFunction(m_pending->data() + std::max(0, m_sizeOffset))) +
            m_sizeAddend;
        // A length that cannot hold its own header and sync (0 among them) or beyond the maximum is a
        // false sync: its first byte goes and the search resumes.
        const int64_t shortest = static_cast<int64_t>(std::max<uint64_t>({header, m_syncPattern.size(), 1}));
        if (length < shortest || length > static_cast<int64_t>(m_maxPacketLength))
        {
            m_pending = m_pending->split(1);
            m_packetLength = 0;
            return 0;
        }
        m_packetLength = static_cast<unsigned int>(length);
        return 2;
    }
    case 2:
    {
        if (n < m_packetLength)
            return 2;
        std::shared_ptr<CDataChunk> rest = m_pending->split(m_packetLength);
        std::shared_ptr<CDataChunk> packet = std::move(m_pending);
        m_pending = std::move(rest);
        m_packetLength = 0;
        m_signal->signal(packet);
        return 0;
    }
    default:
        reset();
        return 0;
    }
}
} // namespace Vek::IO
