// A packetizer whose length field is one unsigned integer of type T in either byte order.
#pragma once

#include "driverfw/framing/ByteOrder.h"
#include "driverfw/framing/Packetizer.h"

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

template <typename T> class SizedPacketizer : public Vek::IO::Packetizer
{
    static_assert(std::is_unsigned_v<T> && sizeof(T) <= 4);

public:
    // A packet is sizeAddend bytes longer than the length field sizeOffset bytes after the first sync
    // byte.
    SizedPacketizer(std::vector<unsigned char> syncPattern, int sizeOffset, bool littleEndian, int sizeAddend)
        : m_engine(
              std::move(syncPattern), sizeOffset, littleEndian ? 1 : 0, sizeAddend,
              [littleEndian](const unsigned char* field) {
                  return static_cast<unsigned int>(
                      Vek::framing::LoadUnsigned(field, sizeof(T), !littleEndian));
              },
              static_cast<int>(sizeof(T)))
    {
    }

    void push_data(std::shared_ptr<Vek::IO::CDataChunk> chunk) override
    {
        m_engine.push_data(std::move(chunk));
    }
    void reset() override { m_engine.reset(); }
    std::unique_ptr<Vek::IO::Subscription> subscribe(Vek::IO::PacketHandler handler) override
    {
        return m_engine.subscribe(std::move(handler));
    }

private:
    Vek::IO::Packetizer::Packetizer_imp m_engine;
};
