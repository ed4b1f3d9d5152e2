// Turns a stream of received chunks into whole packets of a length-prefixed protocol and hands each to
// its subscribers as soon as its last byte has arrived.
#pragma once

#include "driverfw/framing/CDataChunk.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Vek::IO
{
// One connected handler.
class Subscription
{
public:
    virtual ~Subscription() = default;
    virtual void unsubscribe() = 0;
};

using PacketHandler = std::function<void(std::shared_ptr<CDataChunk>)>;

class Packetizer
{
public:
    class Packetizer_imp;

    virtual ~Packetizer() = default;
    virtual void push_data(std::shared_ptr<CDataChunk> chunk) = 0;
    virtual void reset() = 0;
    virtual std::unique_ptr<Subscription> subscribe(PacketHandler handler) = 0;
};

class Packetizer::Packetizer_imp : public Packetizer
{
public:
    // Given a pointer to the length field in the pending bytes, its value.
    using SizeFunction = std::function<unsigned int(const unsigned char*)>;

    // No packet is longer, whatever the length field says: keeps the pending bytes bounded.
    static constexpr uint32_t kDefaultMaxPacketLength = 1u << 20;

    // A packet is sizeAddend bytes longer than its length field, which lies sizeOffset bytes after the
    // first sync byte and is sizeFieldLength bytes long. byteOrder is kept but not used: the size
    // function applies the byte order itself.
    Packetizer_imp(std::vector<unsigned char> syncPattern, int sizeOffset, int byteOrder, int sizeAddend,
                   SizeFunction sizeFunction, int sizeFieldLength,
                   uint32_t maxPacketLength = kDefaultMaxPacketLength);
    ~Packetizer_imp() override;

    // Handlers run inside this call, once per completed packet in stream order. A handler that throws
    // leaves the packetizer reset, and the exception goes on to the caller.
    void push_data(std::shared_ptr<CDataChunk> chunk) override;
    void reset() override;
    std::unique_ptr<Subscription> subscribe(PacketHandler handler) override;

    // 0 seek sync, 1 read size, 2 emit.
    int state() const { return m_state; }
    unsigned int packet_length() const { return m_packetLength; }
    // Null until the first push and after a reset.
    const std::shared_ptr<CDataChunk>& pending() const { return m_pending; }

private:
    int step();

    struct Signal;

    std::vector<unsigned char> m_syncPattern;
    int m_sizeOffset;
    int m_sizeAddend;
    std::shared_ptr<CDataChunk> m_pending;
    [[maybe_unused]] int m_byteOrder;
    std::unique_ptr<Signal> m_signal;
    int m_state = 0;
    unsigned int m_packetLength = 0;
    SizeFunction m_sizeFunction;
    int m_sizeFieldLength;
    uint32_t m_maxPacketLength;
};
} // namespace Vek::IO
