// Adding records to full rings of 500 and interpolating in them, as the navigation and motion channels do.
#include "core/time/TimeConversions.h"
#include "database/lists/ObsDef.h"
#include "obs/ringbuffers/CNavRingBuffer.h"
#include "obs/ringbuffers/CVRURingBuffer.h"

#include <benchmark/benchmark.h>

namespace
{
const CVEKTime kBase(2026, 3, 14, 10, 0, 0.0);

sNavObsRecord NavAt(int ms, double value)
{
    sNavObsRecord record;
    InitNavRecord(&record, 7, 0);
    record.time = TimeToSystemTime(kBase + ms / 1000.0);
    record.value = value;
    record.stdDev = 0.1f;
    return record;
}

sVruObsRecord VruAt(int ms)
{
    sVruObsRecord record;
    Vek::obs::InitVruRecord(record);
    record.time = TimeToSystemTime(kBase + ms / 1000.0);
    record.pitch = record.roll = record.heave = ms % 7;
    record.pitchStdDev = record.rollStdDev = record.heaveStdDev = 0.05f;
    record.flags = kVruPitch | kVruRoll | kVruHeave;
    return record;
}

// Adds the records one by one to a ring that is already full, starting over at the end of the list.
template <class Ring, class Record>
void AddAtCapacity(benchmark::State& state, Ring& ring, std::vector<Record>& records)
{
    std::size_t next = 0;
    auto refill = [&]
    {
        ring.Empty();
        for (next = 0; next < 500; ++next)
            ring.Add(records[next]);
    };
    refill();
    for (auto _ : state)
    {
        if (next == records.size())
        {
            state.PauseTiming();
            refill();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(ring.Add(records[next++]));
    }
    state.SetItemsProcessed(state.iterations());
}

// Records stamped 10 ms apart, so that every add goes to a ring that is already full.
void NavRingAddAtCapacity500(benchmark::State& state)
{
    CNavRingBuffer ring;
    ring.Init(500);
    std::vector<sNavObsRecord> records;
    for (int k = 0; k < 100000; ++k)
        records.push_back(NavAt(10 * k, k));
    AddAtCapacity(state, ring, records);
}
BENCHMARK(NavRingAddAtCapacity500);

// The motion ring also sums its averaging window (1 s, 100 records at 100 Hz) on every add.
void MotionRingAddAtCapacity500(benchmark::State& state)
{
    sObsDef pitch{};
    pitch.type = 46;
    pitch.ratioDenominator = 1.0;
    CVRURingBuffer ring(500, &pitch, -1, -1, nullptr);
    std::vector<sVruObsRecord> records;
    for (int k = 0; k < 100000; ++k)
        records.push_back(VruAt(10 * k));
    AddAtCapacity(state, ring, records);
}
BENCHMARK(MotionRingAddAtCapacity500);

// Interpolation queries spread over a full ring of bearings, with wrap-around and calibration.
void NavRingInterpolationQueries(benchmark::State& state)
{
    sObsDef bearing{};
    bearing.type = 11;
    bearing.scale = 1.0;
    CNavRingBuffer ring(500, &bearing, 0, 0, nullptr);
    for (int k = 0; k < 500; ++k)
        ring.Add(NavAt(100 * k, (k * 37) % 360));
    int query = 0;
    for (auto _ : state)
    {
        double value = 0;
        benchmark::DoNotOptimize(ring.Interpolate(kBase + query * 0.001, &bearing, value, 0, 0, -1));
        benchmark::DoNotOptimize(value);
        query = (query + 7919) % 49900;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(NavRingInterpolationQueries);

void MotionRingInterpolationQueries(benchmark::State& state)
{
    sObsDef pitch{};
    pitch.type = 46;
    pitch.scale = 1.0;
    sObsDef roll = pitch;
    roll.type = 47;
    sObsDef heave = pitch;
    heave.type = 48;
    CVRURingBuffer ring(500, &pitch, 0, 0, nullptr);
    for (int k = 0; k < 500; ++k)
    {
        sVruObsRecord record = VruAt(10 * k);
        ring.Add(record);
    }
    int query = 0;
    for (auto _ : state)
    {
        double p = 0, r = 0, h = 0;
        int flags = 0;
        benchmark::DoNotOptimize(ring.InterpolateBasic(kBase + query * 0.0001, &pitch, &roll, &heave, &p, &r,
                                                       &h, nullptr, &flags));
        benchmark::DoNotOptimize(h);
        query = (query + 7919) % 49900;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(MotionRingInterpolationQueries);
} // namespace
