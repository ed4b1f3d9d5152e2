// Fuzz target of the counted framer with two patterns of different header lengths: every framed record
// starts with its pattern, has the length its header gives, and the buffer stays bounded.
#include "driverfw/framing/CCountedVarSizeDecoder.h"
#include "driverfw/framing/LengthFieldSizeCallback.h"
#include "fuzz/FuzzChunks.h"
#include "fuzz/FuzzEntry.h"

#include <cstring>

namespace
{
using Vek::fuzz::Check;

// Builds one pattern for the framer, with the length field placed directly behind the sync bytes.
// Its offset is therefore the sync count: 2 for AA BB, where a two-byte length fills the 4-byte
// header, and 1 for CC, where one byte fills the 2-byte header.
CCountedVarSizeDecoder::SyncPattern Pattern(std::initializer_list<uint8_t> sync, int header, int kind,
                                            int maximum)
{
    CCountedVarSizeDecoder::SyncPattern pattern;
    for (const uint8_t b : sync)
        pattern.syncBytes.Add(b);
    pattern.minimumHeaderLength = header;
    pattern.maximumLength = maximum;
    pattern.sizeCallback = LengthFieldSizeCallback(static_cast<int>(sync.size()), kind, true, 0);
    return pattern;
}

class Framer : public CCountedVarSizeDecoder
{
public:
    void Dump() override {}
    bool Interrogate() override { return false; }
    int GetMaxMessageSize() override { return 300; }
    bool Decode(SYSTEMTIME*, bool) override
    {
        // Several records can complete in one datagram, so the loop runs until none is left. The
        // checks read the record at the front of the buffer and must come before RemoveRecord,
        // which lets the next one move up.
        while (IsRecordComplete())
        {
            // The pattern is looked up by the index the base class holds for the current record,
            // so the bytes are compared with the sync that was matched.
            const CByteArray& sync = m_patterns[static_cast<size_t>(m_nPatternIndex)].syncBytes;
            Check(GetRecordLength() <= m_buffer.GetSize());
            Check(GetRecordLength() <= 300);
            Check(std::memcmp(m_buffer.GetData(), sync.GetData(), static_cast<size_t>(sync.GetSize())) == 0);
            RemoveRecord();
        }
        return false;
    }
};
} // namespace

// One framer serves the whole input, so a record cut across datagrams can be completed by a later
// one. Decode's result is ignored, as it returns false even after removing records; the checks
// inside it and on the buffer afterwards do the testing.
VEK_FUZZ_ENTRY(counted_framing)(const uint8_t* data, size_t size)
{
    Framer framer;
    framer.SetPatterns({Pattern({0xAA, 0xBB}, 4, LengthFieldSizeCallback::kInt16, 300),
                        Pattern({0xCC}, 2, LengthFieldSizeCallback::kUInt8, 0)});
    Vek::fuzz::ForEachDatagram(data, size,
                               [&](std::span<const uint8_t> datagram)
                               {
                                   framer.AppendData(datagram.data(), static_cast<int>(datagram.size()));
                                   framer.Decode(nullptr, false);
                                   Check(framer.m_buffer.GetSize() < 300 + 256);
                                   Check(framer.GetBytesToRead() >= 1);
                               });
    return 0;
}
