// Framing throughput: the counted framer, the fixed-length framer and the packetizer over 64 KiB of
// 200-byte records in 1400-byte datagrams, and over garbage without a sync pattern or full of false
// syncs; bytes per second of each. Garbage should cost no more than a few times the same amount of clean
// data, and the same per byte at every size.
#include "driverfw/framing/CCountedVarSizeDecoder.h"
#include "driverfw/framing/LengthFieldSizeCallback.h"
#include "driverfw/framing/Packetizer.h"
#include "driverfw/framing/SynchronizedDecoder.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace
{
constexpr size_t kStreamBytes = 64 * 1024;
constexpr size_t kDatagram = 1400;

// Records of 200 bytes: AA BB, 16-bit little-endian length at 2.
std::vector<uint8_t> CleanStream()
{
    std::vector<uint8_t> stream;
    std::mt19937 random(1);
    while (stream.size() < kStreamBytes)
    {
        const size_t start = stream.size();
        stream.resize(start + 200);
        for (size_t i = 6; i < 200; ++i)
            stream[start + i] = static_cast<uint8_t>(random());
        stream[start] = 0xAA;
        stream[start + 1] = 0xBB;
        stream[start + 2] = 200;
        stream[start + 3] = 0;
        // The packetizer reads its length at offset 4: 191 + 9 = 200.
        stream[start + 4] = 191;
        stream[start + 5] = 0;
    }
    return stream;
}

// Random bytes without a sync byte: a framer that kept them would search them again at every datagram.
// With falseSyncs, a sync pair every 16 bytes whose length lies beyond any maximum.
std::vector<uint8_t> Garbage(size_t size, bool falseSyncs)
{
    std::vector<uint8_t> stream(size);
    std::mt19937 random(2);
    for (uint8_t& b : stream)
        b = static_cast<uint8_t>(random());
    for (uint8_t& b : stream)
        b = b == 0xAA ? 0xAB : b;
    for (size_t i = 0; falseSyncs && i + 6 < stream.size(); i += 16)
    {
        stream[i] = 0xAA;
        stream[i + 1] = 0xBB;
        stream[i + 2] = stream[i + 3] = 0xFF;
    }
    return stream;
}

class Counted : public CCountedVarSizeDecoder
{
public:
    Counted()
    {
        SyncPattern pattern;
        pattern.syncBytes.Add(0xAA);
        pattern.syncBytes.Add(0xBB);
        pattern.minimumHeaderLength = 4;
        pattern.maximumLength = 4096;
        pattern.sizeCallback = LengthFieldSizeCallback(2, LengthFieldSizeCallback::kUInt16, true, 0);
        SetPattern(pattern);
    }
    void Dump() override {}
    bool Interrogate() override { return false; }
    int GetMaxMessageSize() override { return 4096; }
    bool Decode(SYSTEMTIME*, bool) override
    {
        while (IsRecordComplete())
        {
            ++records;
            RemoveRecord();
        }
        return false;
    }
    int64_t records = 0;
};

class Fixed : public SynchronizedDecoder
{
public:
    Fixed()
    {
        m_pattern.Add(0xAA);
        m_pattern.Add(0xBB);
    }
    void Dump() override {}
    bool Interrogate() override { return false; }
    int GetRecordSize() override { return 200; }
    const CByteArray& GetSyncPattern() override { return m_pattern; }
    bool DecodeRecord(SYSTEMTIME*, bool) override
    {
        ++records;
        return true;
    }
    CByteArray m_pattern;
    int64_t records = 0;
};

template <class Decoder> void Frame(benchmark::State& state, const std::vector<uint8_t>& stream)
{
    for (auto _ : state)
    {
        Decoder decoder;
        for (size_t at = 0; at < stream.size(); at += kDatagram)
        {
            const size_t length = std::min(kDatagram, stream.size() - at);
            decoder.AppendData(stream.data() + at, static_cast<int>(length));
            decoder.Decode(nullptr, false);
        }
        benchmark::DoNotOptimize(decoder.records);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}

void Packetize(benchmark::State& state, const std::vector<uint8_t>& stream)
{
    int64_t packets = 0;
    for (auto _ : state)
    {
        Vek::IO::Packetizer::Packetizer_imp packetizer(
            {0xAA, 0xBB}, 4, 1, 9,
            [](const unsigned char* p) { return static_cast<unsigned int>(p[0] | p[1] << 8); }, 2);
        auto subscription = packetizer.subscribe([&](std::shared_ptr<Vek::IO::CDataChunk>) { ++packets; });
        for (size_t at = 0; at < stream.size(); at += kDatagram)
        {
            const size_t length = std::min(kDatagram, stream.size() - at);
            packetizer.push_data(
                std::make_shared<Vek::IO::CDataChunk>(stream.data() + at, length, CVEKTime()));
        }
    }
    benchmark::DoNotOptimize(packets);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}

void BM_CountedClean(benchmark::State& state)
{
    Frame<Counted>(state, CleanStream());
}
void BM_CountedGarbage(benchmark::State& state)
{
    Frame<Counted>(state, Garbage(static_cast<size_t>(state.range(0)), false));
}
void BM_CountedFalseSyncs(benchmark::State& state)
{
    Frame<Counted>(state, Garbage(static_cast<size_t>(state.range(0)), true));
}
void BM_FixedClean(benchmark::State& state)
{
    Frame<Fixed>(state, CleanStream());
}
void BM_FixedGarbage(benchmark::State& state)
{
    Frame<Fixed>(state, Garbage(static_cast<size_t>(state.range(0)), false));
}
void BM_PacketizerClean(benchmark::State& state)
{
    Packetize(state, CleanStream());
}
void BM_PacketizerGarbage(benchmark::State& state)
{
    Packetize(state, Garbage(static_cast<size_t>(state.range(0)), false));
}
} // namespace

// Garbage at 16 and 64 KiB: the same bytes per second at both sizes shows that no byte is searched twice.
BENCHMARK(BM_CountedClean);
BENCHMARK(BM_CountedGarbage)->Arg(16 << 10)->Arg(64 << 10);
BENCHMARK(BM_CountedFalseSyncs)->Arg(16 << 10)->Arg(64 << 10);
BENCHMARK(BM_FixedClean);
BENCHMARK(BM_FixedGarbage)->Arg(16 << 10)->Arg(64 << 10);
BENCHMARK(BM_PacketizerClean);
BENCHMARK(BM_PacketizerGarbage)->Arg(16 << 10)->Arg(64 << 10);
