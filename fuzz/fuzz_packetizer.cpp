// Fuzz target of the packetizer in its one configuration in use: every packet starts with the sync
// pattern and is as long as its length field says.
#include "driverfw/framing/Packetizer.h"
#include "fuzz/FuzzChunks.h"
#include "fuzz/FuzzEntry.h"

using Vek::fuzz::Check;
using Vek::IO::CDataChunk;

VEK_FUZZ_ENTRY(packetizer)(const uint8_t* data, size_t size)
{
    Vek::IO::Packetizer::Packetizer_imp packetizer(
        {0xFF, 0x5A}, 4, 1, 9,
        [](const unsigned char* p) { return static_cast<unsigned int>(p[0] | p[1] << 8); }, 2);
    auto subscription = packetizer.subscribe(
        [](std::shared_ptr<CDataChunk> packet)
        {
            Check(packet->size() >= 9 && packet->data()[0] == 0xFF && packet->data()[1] == 0x5A);
            Check(packet->size() == (packet->data()[4] | packet->data()[5] << 8) + 9u);
        });
    Vek::fuzz::ForEachDatagram(
        data, size,
        [&](std::span<const uint8_t> datagram)
        {
            packetizer.push_data(std::make_shared<CDataChunk>(datagram.data(), datagram.size(), CVEKTime()));
            Check(packetizer.pending() && packetizer.pending()->size() < 65535 + 9);
        });
    return 0;
}
