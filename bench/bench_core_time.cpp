// Cost of the time type's hot operations: GPS and MJD conversions, arithmetic and comparisons.
#include "core/time/VEKTime.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

std::vector<CVEKTime> SampleTimes()
{
    std::vector<CVEKTime> times;
    for (int i = 0; i < 1024; ++i)
        times.emplace_back(MjdTime{44244 + i * 17, 0, (i * 7919) % 86400 + 0.125});
    return times;
}

void BM_GetGpsTime(benchmark::State& state)
{
    const auto times = SampleTimes();
    size_t i = 0;
    for (auto _ : state)
    {
        GpsTime gps = times[i++ & 1023].GetGpsTime();
        benchmark::DoNotOptimize(gps);
    }
}
BENCHMARK(BM_GetGpsTime);

void BM_SetGpsWeekSeconds(benchmark::State& state)
{
    CVEKTime time;
    int week = 2000;
    for (auto _ : state)
    {
        time.SetGpsWeekSeconds(week, 345678.25);
        week = (week + 1) & 4095;
        benchmark::DoNotOptimize(time);
    }
}
BENCHMARK(BM_SetGpsWeekSeconds);

void BM_ConstructFromGpsTime(benchmark::State& state)
{
    GpsTime gps{2300, 0, 100000.5};
    for (auto _ : state)
    {
        CVEKTime time(gps);
        benchmark::DoNotOptimize(time);
        gps.seconds += 1.0;
    }
}
BENCHMARK(BM_ConstructFromGpsTime);

void BM_MjdTimeRoundTrip(benchmark::State& state)
{
    const auto times = SampleTimes();
    size_t i = 0;
    for (auto _ : state)
    {
        const MjdTime record = times[i++ & 1023].GetMjdTime();
        CVEKTime back(record);
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_MjdTimeRoundTrip);

void BM_DateToMjdAndBack(benchmark::State& state)
{
    int32_t mjd = 60000;
    for (auto _ : state)
    {
        int year, month, day;
        MjdToDate(mjd, year, month, day);
        mjd = DateToMjd(year, month, day) + 1;
        benchmark::DoNotOptimize(mjd);
    }
}
BENCHMARK(BM_DateToMjdAndBack);

void BM_AddSeconds(benchmark::State& state)
{
    CVEKTime time(MjdTime{60000, 0, 86000.0});
    for (auto _ : state)
    {
        time += 0.37;
        benchmark::DoNotOptimize(time);
    }
}
BENCHMARK(BM_AddSeconds);

void BM_LessThan(benchmark::State& state)
{
    const auto times = SampleTimes();
    size_t i = 0;
    for (auto _ : state)
    {
        const bool less = times[i & 1023] < times[(i + 1) & 1023];
        ++i;
        benchmark::DoNotOptimize(less);
    }
}
BENCHMARK(BM_LessThan);

void BM_Compare(benchmark::State& state)
{
    const auto times = SampleTimes();
    size_t i = 0;
    for (auto _ : state)
    {
        const int order = times[i & 1023].Compare(times[(i + 1) & 1023]);
        ++i;
        benchmark::DoNotOptimize(order);
    }
}
BENCHMARK(BM_Compare);

} // namespace
