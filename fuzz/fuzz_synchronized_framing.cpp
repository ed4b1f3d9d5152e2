// Fuzz target of the fixed-length framer: every record handed on starts with the pattern and the buffer
// never holds a whole record after a decode.
#include "driverfw/framing/SynchronizedDecoder.h"
#include "fuzz/FuzzChunks.h"
#include "fuzz/FuzzEntry.h"

namespace
{
using Vek::fuzz::Check;

class Framer : public SynchronizedDecoder
{
public:
    Framer()
    {
        m_pattern.Add(0x7E);
        m_pattern.Add(0x7F);
    }
    void Dump() override {}
    bool Interrogate() override { return false; }
    int GetRecordSize() override { return 9; }
    const CByteArray& GetSyncPattern() override { return m_pattern; }
    bool DecodeRecord(SYSTEMTIME*, bool) override
    {
        Check(m_buffer.GetSize() >= 9 && m_buffer[0] == 0x7E && m_buffer[1] == 0x7F);
        return m_buffer[2] % 2 == 0;
    }

    CByteArray m_pattern;
};
} // namespace

VEK_FUZZ_ENTRY(synchronized_framing)(const uint8_t* data, size_t size)
{
    Framer framer;
    Vek::fuzz::ForEachDatagram(data, size,
                               [&](std::span<const uint8_t> datagram)
                               {
                                   framer.AppendData(datagram.data(), static_cast<int>(datagram.size()));
                                   framer.Decode(nullptr, false);
                                   Check(framer.m_buffer.GetSize() < 9);
                               });
    return 0;
}
