// A multibeam survey's worth of soundings in an engine project: a million points added one by one and as
// one array, then linked into a DTM, beside scipy.spatial.Delaunay of the same points
// (bench/scipy_delaunay_times.py, Debian python3-scipy) in the same run, and a profile across a DTM of a
// tenth of them. Times are CPU seconds of the
// process, the link and scipy's triangulation also in wall seconds; the heap a point takes is counted through
// malloc's own statistics.
#include "engine/api/tm.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int kPoints = 1000000;

struct soundings
{
    std::vector<double> x, y, z;
};

// Scattered soundings over 2 km by 2 km at map coordinates, a seabed of gentle waves beneath them.
const soundings& Soundings()
{
    static const soundings s = []
    {
        soundings made;
        uint64_t state = 112;
        const auto next = [&]
        {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            return static_cast<double>(state >> 11) / 9007199254740992.0;
        };
        for (int i = 0; i < kPoints; ++i)
        {
            const double x = 2000.0 * next(), y = 2000.0 * next();
            made.x.push_back(500000.0 + x);
            made.y.push_back(6500000.0 + y);
            made.z.push_back(-20.0 + 3.0 * std::sin(x / 150.0) * std::cos(y / 230.0));
        }
        return made;
    }();
    return s;
}

std::size_t HeapInUse()
{
    const struct mallinfo2 m = ::mallinfo2();
    return m.uordblks + m.hblkhd;
}

double CpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

class project
{
public:
    project()
    {
        TM_ContextCreate(&m_context);
        TM_SetMaxObjects(m_context, 0, 9999999, 9999999, 500);
        int lock = 0;
        TM_NewProject(m_context,
                      (std::filesystem::temp_directory_path() /
                       ("bench_engine_points." + std::to_string(::getpid()) + ".pro"))
                          .c_str(),
                      &lock);
    }
    ~project()
    {
        TM_CloseProject(m_context);
        TM_ContextDestroy(m_context);
    }
    operator int() const { return m_context; }

private:
    int m_context = 0;
};

bool AddOneByOne(int context)
{
    const soundings& s = Soundings();
    for (int i = 0; i < kPoints; ++i)
        if (TM_NewPtRec(context, s.x[i], s.y[i], s.z[i], 0, 0, 0, nullptr, nullptr) != TM_OK)
            return false;
    return true;
}

bool AddArray(int context)
{
    const soundings& s = Soundings();
    int written = 0;
    return TM_PutPtArray(context, s.x.data(), s.y.data(), s.z.data(), nullptr, kPoints, 0, 0, 0, 0, 0, 1, 0,
                         nullptr, &written, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr) == TM_OK &&
           written == kPoints;
}

void Adding(benchmark::State& state, bool (*add)(int))
{
    Soundings();
    for (auto _ : state)
    {
        state.PauseTiming();
        {
            project p;
            const std::size_t heap = HeapInUse();
            state.ResumeTiming();
            if (!add(p))
                state.SkipWithError("a point was refused");
            state.PauseTiming();
            state.counters["heap_bytes_per_point"] = static_cast<double>(HeapInUse() - heap) / kPoints;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK_CAPTURE(Adding, one_by_one, AddOneByOne)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Adding, as_one_array, AddArray)->Iterations(1)->Unit(benchmark::kMillisecond);

struct scipy_times
{
    double cpu = 0.0;
    double wall = 0.0;
    long triangles = 0;
};

double WallSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// CPU and wall seconds and triangles of scipy's Delaunay of the soundings, run once with the numeric
// libraries at one thread; zeros when it could not run.
scipy_times Scipy()
{
    static const scipy_times result = []
    {
        const soundings& s = Soundings();
        const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                           ("bench_engine_points." + std::to_string(::getpid()) + ".xyz");
        {
            std::ofstream out(file, std::ios::binary);
            for (int i = 0; i < kPoints; ++i)
                for (const double v : {s.x[i], s.y[i], s.z[i]})
                    out.write(reinterpret_cast<const char*>(&v), sizeof v);
        }
        scipy_times found;
        const std::string command =
            "OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 /usr/bin/python3 '" VEK_SOURCE_DIR
            "/bench/scipy_delaunay_times.py' '" +
            file.string() + "'";
        if (FILE* pipe = ::popen(command.c_str(), "r"))
        {
            std::string text;
            char chunk[256];
            while (std::fgets(chunk, sizeof chunk, pipe))
                text += chunk;
            if (::pclose(pipe) == 0)
            {
                std::istringstream words(text);
                std::string name;
                words >> name >> found.cpu >> found.wall >> found.triangles;
            }
        }
        std::filesystem::remove(file);
        return found;
    }();
    return result;
}

void Linking(benchmark::State& state)
{
    const scipy_times scipy = Scipy();
    if (scipy.cpu <= 0.0 || scipy.wall <= 0.0)
    {
        state.SkipWithError("scipy did not run (Debian python3-scipy)");
        return;
    }
    double ours = 0.0, ours_wall = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        project p;
        AddArray(p);
        state.ResumeTiming();
        const double began = CpuSeconds(), began_wall = WallSeconds();
        int first = 0;
        if (TM_DtmLink(p, 0, &first) != TM_OK)
            state.SkipWithError("the points could not be linked");
        ours += CpuSeconds() - began;
        ours_wall += WallSeconds() - began_wall;
        state.PauseTiming();
        int points = 0, start = 0, triangles = 0, linked = 0;
        TM_CheckDtm(p, 0, &points, &start, &triangles, &linked);
        state.counters["triangles"] = triangles;
        state.ResumeTiming();
    }
    ours /= static_cast<double>(state.iterations());
    ours_wall /= static_cast<double>(state.iterations());
    state.counters["cpu_s"] = ours;
    state.counters["wall_s"] = ours_wall;
    state.counters["scipy_cpu_s"] = scipy.cpu;
    state.counters["scipy_wall_s"] = scipy.wall;
    state.counters["scipy_triangles"] = static_cast<double>(scipy.triangles);
    state.counters["times_scipy"] = ours / scipy.cpu;
    state.counters["times_scipy_wall"] = ours_wall / scipy.wall;
}
BENCHMARK(Linking)->Iterations(1)->Unit(benchmark::kMillisecond);

// A section across a DTM of a tenth of the soundings: its heights are read wherever it crosses a side.
void Profiling(benchmark::State& state)
{
    const soundings& s = Soundings();
    constexpr int kProfiled = kPoints / 10;
    project p;
    int written = 0, first = 0;
    if (TM_PutPtArray(p, s.x.data(), s.y.data(), s.z.data(), nullptr, kProfiled, 0, 0, 0, 0, 0, 1, 0, nullptr,
                      &written, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) != TM_OK ||
        TM_DtmLink(p, 0, &first) != TM_OK)
    {
        state.SkipWithError("the points could not be linked");
        return;
    }
    int points = 0;
    for (auto _ : state)
    {
        int lines = 0;
        double length = 0.0;
        if (TM_QuickProfile(p, 0, "*", 500000.0, 6500000.0, 502000.0, 6502000.0, &points, &lines, &length) !=
            TM_OK)
            state.SkipWithError("the profile failed");
    }
    state.counters["profile_points"] = points;
}
BENCHMARK(Profiling)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
