// A multibeam survey's worth of soundings in an engine project: a million points added one by one and as
// one array, then linked into a DTM, beside scipy.spatial.Delaunay of the same points
// (bench/scipy_delaunay_times.py, Debian python3-scipy) in the same run. Then every query of a linked DTM at
// 10 thousand, 1 and 3 million soundings of one density: heights, a point's links, the edge, profiles and
// contours, the heights beside scipy's find_simplex and barycentric interpolation on the same points
// (bench/scipy_heights_times.py), on coordinates with the offset taken off and on the raw UTM ones, and
// checked against them, then the next heights at other positions, and beside them the cost of one read that
// waits on the one before over the DTM's size; then a height right after a point's position was read, right
// after one point was edited, after a cleaning pass of 100 and of 10,000 moves and between moves, and with
// one sounding typed in degrees among the others. The link is set beside scipy's on both kinds of
// coordinates too, with the memory it adds; and the link's memory, time and heights in four shapes of
// survey beside scipy's: regular, with 100 soundings typed in degrees, with a second area 50 km away in the
// same layer, and a multibeam swath of lines dense along track and sparse across.
// Times are CPU seconds of the process, the link and scipy's triangulation also in wall seconds; the heap a
// point takes is counted through malloc's own statistics.
#include "engine/api/tm.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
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
    double side = 0.0; // metres east and north the soundings spread over from (500000, 6500000)
};

// Scattered soundings at map coordinates, a million over 2 km by 2 km and others at that density, a
// seabed of gentle waves beneath them.
soundings MakeSoundings(int count)
{
    soundings made;
    made.side = 2000.0 * std::sqrt(count / 1e6);
    uint64_t state = 112;
    const auto next = [&]
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    };
    for (int i = 0; i < count; ++i)
    {
        const double x = made.side * next(), y = made.side * next();
        made.x.push_back(500000.0 + x);
        made.y.push_back(6500000.0 + y);
        made.z.push_back(-20.0 + 3.0 * std::sin(x / 150.0) * std::cos(y / 230.0));
    }
    return made;
}

const soundings& Soundings()
{
    static const soundings s = MakeSoundings(kPoints);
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

bool AddArray(int context, const soundings& s)
{
    int written = 0;
    const int count = static_cast<int>(s.x.size());
    return TM_PutPtArray(context, s.x.data(), s.y.data(), s.z.data(), nullptr, count, 0, 0, 0, 0, 0, 1, 0,
                         nullptr, &written, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr) == TM_OK &&
           written == count;
}

bool AddArray(int context)
{
    return AddArray(context, Soundings());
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

// CPU and wall seconds and triangles of scipy's Delaunay of the soundings with the offset taken off (first)
// and on the raw UTM coordinates, run once with the numeric libraries at one thread; empty when it could
// not run.
std::vector<scipy_times> Scipy()
{
    static const std::vector<scipy_times> result = []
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
        std::vector<scipy_times> found;
        const std::string command =
            "OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 /usr/bin/python3 '" VEK_SOURCE_DIR
            "/bench/scipy_delaunay_times.py' '" +
            file.string() + "'";
        if (FILE* pipe = ::popen(command.c_str(), "r"))
        {
            char line[512];
            while (std::fgets(line, sizeof line, pipe))
            {
                std::istringstream words(line);
                std::string label;
                scipy_times run;
                if (words >> label >> run.cpu >> run.wall >> run.triangles && run.cpu > 0.0 && run.wall > 0.0)
                    found.push_back(run);
            }
            if (::pclose(pipe) != 0 || found.size() != 2)
                found.clear();
        }
        std::filesystem::remove(file);
        return found;
    }();
    return result;
}

// The process's resident bytes now, and the most it held since the last ResetPeak.
std::size_t ResidentBytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return static_cast<std::size_t>(std::stoull(line.substr(std::string(field).size()))) * 1024;
    return 0;
}

void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

void Linking(benchmark::State& state)
{
    const std::vector<scipy_times> scipy = Scipy();
    if (scipy.size() != 2)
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
    state.counters["scipy_offset_removed_cpu_s"] = scipy[0].cpu;
    state.counters["scipy_raw_utm_cpu_s"] = scipy[1].cpu;
    state.counters["scipy_triangles"] = static_cast<double>(scipy[0].triangles);
    state.counters["times_scipy_offset_removed"] = ours / scipy[0].cpu;
    state.counters["times_scipy_raw_utm"] = ours / scipy[1].cpu;
    state.counters["times_scipy_offset_removed_wall"] = ours_wall / scipy[0].wall;
    state.counters["times_scipy_raw_utm_wall"] = ours_wall / scipy[1].wall;
}
BENCHMARK(Linking)->Iterations(1)->Unit(benchmark::kMillisecond);

double Load()
{
    double load = -1.0;
    if (FILE* f = std::fopen("/proc/loadavg", "r"))
    {
        if (std::fscanf(f, "%lf", &load) != 1)
            load = -1.0;
        std::fclose(f);
    }
    return load;
}

struct scipy_heights
{
    double link_cpu = 0.0, lookup_cpu = 0.0;
    long triangles = 0;
};

// scipy's heights at the positions, on coordinates with the offset taken off (first) and raw; the heights of
// the first run in found. Empty when it could not run.
std::vector<scipy_heights> ScipyHeights(const soundings& s, const std::vector<double>& positions,
                                        std::vector<double>& found)
{
    const std::string stem =
        (std::filesystem::temp_directory_path() / ("bench_engine_points." + std::to_string(::getpid()) + "."))
            .string();
    {
        std::ofstream points(stem + "xyz", std::ios::binary);
        for (std::size_t i = 0; i < s.x.size(); ++i)
            for (const double v : {s.x[i], s.y[i], s.z[i]})
                points.write(reinterpret_cast<const char*>(&v), sizeof v);
        std::ofstream at(stem + "xy", std::ios::binary);
        at.write(reinterpret_cast<const char*>(positions.data()),
                 static_cast<std::streamsize>(positions.size() * sizeof(double)));
    }
    std::vector<scipy_heights> runs;
    const std::string command = "OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 /usr/bin/python3 '" VEK_SOURCE_DIR
                                "/bench/scipy_heights_times.py' '" +
                                stem + "xyz' '" + stem + "xy' '" + stem + "z'";
    if (FILE* pipe = ::popen(command.c_str(), "r"))
    {
        char line[512];
        while (std::fgets(line, sizeof line, pipe))
        {
            std::istringstream words(line);
            std::string label;
            scipy_heights run;
            if (words >> label >> run.link_cpu >> run.lookup_cpu >> run.triangles)
                runs.push_back(run);
        }
        if (::pclose(pipe) != 0)
            runs.clear();
    }
    found.assign(positions.size() / 2, 0.0);
    std::ifstream heights(stem + "z", std::ios::binary);
    heights.read(reinterpret_cast<char*>(found.data()),
                 static_cast<std::streamsize>(found.size() * sizeof(double)));
    if (!heights)
        runs.clear();
    for (const char* ending : {"xyz", "xy", "z"})
        std::filesystem::remove(stem + ending);
    return runs;
}

// Microseconds of one read whose address waits on the read before, over a third of a kilobyte a sounding
// (about what the engine holds for one: its record, its DTM triangles and their index), after one pass that
// maps them: what a height pays for each place it reads that is out of the cache. Here that read is what
// grows from 10 thousand soundings to 3 million.
double DependentReadMicroseconds(int count)
{
    constexpr std::size_t kBlock = 1024;
    const std::size_t blocks = std::max<std::size_t>(2, static_cast<std::size_t>(count) / 3);
    std::vector<std::size_t> order(blocks), next(blocks * kBlock / sizeof(std::size_t));
    for (std::size_t i = 0; i < blocks; ++i)
        order[i] = i;
    uint64_t state = 3;
    for (std::size_t i = blocks - 1; i > 0; --i)
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        std::swap(order[i], order[(state >> 11) % (i + 1)]);
    }
    constexpr std::size_t kStride = kBlock / sizeof(std::size_t);
    for (std::size_t i = 0; i < blocks; ++i)
        next[order[i] * kStride] = order[(i + 1) % blocks] * kStride;
    constexpr int kReads = 100000;
    std::size_t at = 0;
    double began = 0.0;
    for (int pass = 0; pass < 2; ++pass)
    {
        began = CpuSeconds();
        for (int i = 0; i < kReads; ++i)
            at = next[at];
    }
    benchmark::DoNotOptimize(at);
    return 1e6 * (CpuSeconds() - began) / kReads;
}

// Every query of a DTM of that many soundings. Each figure is CPU seconds per query, but the contours',
// which is per triangle of the DTM: one query draws all of them.
void Queries(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const soundings s = MakeSoundings(count);
    constexpr int kHeights = 10000;
    uint64_t seed = 7;
    const auto next = [&]
    {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(seed >> 11) / 9007199254740992.0;
    };
    std::vector<double> positions;
    for (int i = 0; i < kHeights; ++i)
    {
        positions.push_back(500000.0 + s.side * (0.02 + 0.96 * next()));
        positions.push_back(6500000.0 + s.side * (0.02 + 0.96 * next()));
    }
    std::vector<double> theirs;
    const std::vector<scipy_heights> scipy = ScipyHeights(s, positions, theirs);
    if (scipy.size() != 2)
    {
        state.SkipWithError("scipy did not run (Debian python3-scipy)");
        return;
    }
    const double load_before = Load();
    for (auto _ : state)
    {
        project p;
        int start = 0;
        if (!AddArray(p, s))
        {
            state.SkipWithError("the points could not be added");
            return;
        }
        // What the link adds to the process with the DTM's adjacency and index built, and the most it holds
        // while it links.
        const std::size_t resident = ResidentBytes("VmRSS:");
        ResetPeak();
        double began = CpuSeconds();
        if (TM_DtmLink(p, 0, &start) != TM_OK)
        {
            state.SkipWithError("the points could not be linked");
            return;
        }
        const double link = CpuSeconds() - began;
        state.counters["link_s"] = link;
        state.counters["link_times_scipy_offset_removed"] = link / scipy[0].link_cpu;
        state.counters["link_times_scipy_raw_utm"] = link / scipy[1].link_cpu;
        state.counters["link_added_mb"] = (static_cast<double>(ResidentBytes("VmRSS:")) - resident) / 1e6;
        state.counters["link_peak_added_mb"] =
            (static_cast<double>(ResidentBytes("VmHWM:")) - resident) / 1e6;

        // The first height after the link, which finds the index made with the DTM.
        double z = 0.0;
        int found = 0;
        began = CpuSeconds();
        TM_GetDtmElevation(p, start, positions[0], positions[1], nullptr, nullptr, nullptr, nullptr, &found,
                           &z);
        state.counters["first_height_s"] = CpuSeconds() - began;
        std::vector<double> ours(kHeights);
        began = CpuSeconds();
        for (int i = 0; i < kHeights; ++i)
        {
            TM_GetDtmElevation(p, start, positions[2 * i], positions[2 * i + 1], nullptr, nullptr, nullptr,
                               nullptr, &found, &z);
            ours[i] = found ? z : std::nan("");
        }
        const double heights = CpuSeconds() - began;
        state.counters["heights_10000_s"] = heights;
        double worst = 0.0;
        int disagree = 0;
        for (int i = 0; i < kHeights; ++i)
            if (std::isnan(ours[i]) != std::isnan(theirs[i]))
                ++disagree;
            else if (!std::isnan(ours[i]))
                worst = std::max(worst, std::abs(ours[i] - theirs[i]));
        state.counters["height_us"] = 1e6 * heights / kHeights;
        state.counters["heights_unlike_scipy"] = disagree;
        state.counters["largest_height_difference_m"] = worst;
        state.counters["scipy_offset_removed_height_us"] = 1e6 * scipy[0].lookup_cpu / kHeights;
        state.counters["scipy_raw_utm_height_us"] = 1e6 * scipy[1].lookup_cpu / kHeights;
        state.counters["scipy_offset_removed_triangles"] = static_cast<double>(scipy[0].triangles);
        state.counters["scipy_raw_utm_triangles"] = static_cast<double>(scipy[1].triangles);
        state.counters["times_scipy_offset_removed"] = heights / scipy[0].lookup_cpu;
        state.counters["times_scipy_raw_utm"] = heights / scipy[1].lookup_cpu;

        // The next ten thousand, at other positions: the first after the link also pay for mapping the
        // index's pages into the process, which a virtual machine may do page by page on first reading.
        std::vector<double> other;
        for (int i = 0; i < kHeights; ++i)
        {
            other.push_back(500000.0 + s.side * (0.02 + 0.96 * next()));
            other.push_back(6500000.0 + s.side * (0.02 + 0.96 * next()));
        }
        began = CpuSeconds();
        for (int i = 0; i < kHeights; ++i)
            TM_GetDtmElevation(p, start, other[2 * i], other[2 * i + 1], nullptr, nullptr, nullptr, nullptr,
                               &found, &z);
        state.counters["height_again_us"] = 1e6 * (CpuSeconds() - began) / kHeights;

        // Every link of ten thousand points.
        int links = 0;
        began = CpuSeconds();
        for (int i = 0; i < kHeights; ++i)
        {
            const int point = 1 + static_cast<int>(next() * count) % count;
            int k = 0;
            TM_NumLinksAtPnt(p, point, &k);
            for (int j = 1; j <= k; ++j)
            {
                int other = 0;
                links += TM_LinkPnt(p, point, j, &other) == TM_OK;
            }
        }
        state.counters["links_at_point_us"] = 1e6 * (CpuSeconds() - began) / kHeights;
        state.counters["links_per_point"] = static_cast<double>(links) / kHeights;

        int sides = 0;
        began = CpuSeconds();
        for (int i = 0; i < 1000; ++i)
            TM_DtmEdge(p, 0, 0, &sides);
        state.counters["boundary_us"] = 1e6 * (CpuSeconds() - began) / 1000;
        state.counters["boundary_sides"] = sides;

        // Sections of 150 m, which cross the same number of triangles at any size.
        constexpr int kProfiles = 100;
        long crossings = 0;
        began = CpuSeconds();
        for (int i = 0; i < kProfiles; ++i)
        {
            const double x = 500000.0 + (s.side - 150.0) * next(), y = 6500000.0 + (s.side - 150.0) * next();
            int points = 0, lines = 0;
            double length = 0.0;
            TM_QuickProfile(p, 0, "*", x, y, x + 150.0, y + 150.0 * next(), &points, &lines, &length);
            crossings += points;
        }
        state.counters["profile_us"] = 1e6 * (CpuSeconds() - began) / kProfiles;
        state.counters["profile_points"] = static_cast<double>(crossings) / kProfiles;

        int points = 0, triangles = 0, linked = 0;
        TM_CheckDtm(p, 0, &points, &start, &triangles, &linked);
        TM_SetContourSettings(p, 1.0, 0.0, 0.0, nullptr, nullptr);
        began = CpuSeconds();
        if (TM_GenerateContours(p, 0, 0, 0, 0) != TM_OK)
            state.SkipWithError("the contours failed");
        const double contours = CpuSeconds() - began;
        state.counters["contours_s"] = contours;
        state.counters["contours_us_per_triangle"] = 1e6 * contours / triangles;
        state.counters["triangles"] = triangles;

        // A height right after a point's position was read, and right after one point's height changed: the
        // time of the pair, whose read or edit alone takes well under a microsecond. The first pair after the
        // contours apart: it alone pays for what the contours left to do.
        double x = 0.0, y = 0.0;
        const auto read_pair = [&](int i)
        {
            TM_GetPtXyz(p, 1 + static_cast<int>(next() * count) % count, &x, &y, &z);
            TM_GetDtmElevation(p, start, other[2 * i], other[2 * i + 1], nullptr, nullptr, nullptr, nullptr,
                               &found, &z);
        };
        began = CpuSeconds();
        read_pair(0);
        state.counters["first_height_after_contours_us"] = 1e6 * (CpuSeconds() - began);
        began = CpuSeconds();
        for (int i = 1; i < kHeights; ++i)
            read_pair(i);
        state.counters["height_after_read_us"] = 1e6 * (CpuSeconds() - began) / (kHeights - 1);
        began = CpuSeconds();
        for (int i = 0; i < kHeights; ++i)
        {
            const int point = 1 + static_cast<int>(next() * count) % count;
            TM_GetPtXyz(p, point, &x, &y, &z);
            TM_PutPtXyz(p, point, x, y, z + 0.01);
            TM_GetDtmElevation(p, start, other[2 * i], other[2 * i + 1], nullptr, nullptr, nullptr, nullptr,
                               &found, &z);
        }
        state.counters["height_after_edit_us"] = 1e6 * (CpuSeconds() - began) / kHeights;

        // A cleaning pass of points nudged a few centimetres, then heights at other positions: the moves with
        // the height that follows them, per move, and the heights after them.
        const auto nudge = [&]
        {
            const int point = 1 + static_cast<int>(next() * count) % count;
            TM_GetPtXyz(p, point, &x, &y, &z);
            TM_PutPtXyz(p, point, x + 0.05 * (next() - 0.5), y + 0.05 * (next() - 0.5), z);
        };
        for (const int moves : {100, 10000})
        {
            began = CpuSeconds();
            for (int i = 0; i < moves; ++i)
                nudge();
            TM_GetDtmElevation(p, start, other[0], other[1], nullptr, nullptr, nullptr, nullptr, &found, &z);
            state.counters["move_us_in_" + std::to_string(moves)] = 1e6 * (CpuSeconds() - began) / moves;
            began = CpuSeconds();
            for (int i = 0; i < kHeights; ++i)
                TM_GetDtmElevation(p, start, other[2 * i], other[2 * i + 1], nullptr, nullptr, nullptr,
                                   nullptr, &found, &z);
            state.counters["height_after_" + std::to_string(moves) + "_moves_us"] =
                1e6 * (CpuSeconds() - began) / kHeights;
        }
        // A move and a height in turn.
        began = CpuSeconds();
        for (int i = 0; i < kHeights; ++i)
        {
            nudge();
            TM_GetDtmElevation(p, start, other[2 * i], other[2 * i + 1], nullptr, nullptr, nullptr, nullptr,
                               &found, &z);
        }
        state.counters["move_and_height_us"] = 1e6 * (CpuSeconds() - began) / kHeights;

        // One sounding typed in degrees among the map coordinates, linked with the others.
        int blunder = 0;
        TM_NewPtRec(p, 4.5, 52.0, -20.0, 0, 0, 0, &blunder, nullptr);
        if (TM_DtmLink(p, 0, &start) != TM_OK)
        {
            state.SkipWithError("the points and the blunder could not be linked");
            return;
        }
        began = CpuSeconds();
        int disagree_blunder = 0;
        for (int i = 0; i < kHeights; ++i)
        {
            TM_GetDtmElevation(p, start, positions[2 * i], positions[2 * i + 1], nullptr, nullptr, nullptr,
                               nullptr, &found, &z);
            disagree_blunder += !found;
        }
        state.counters["height_with_blunder_us"] = 1e6 * (CpuSeconds() - began) / kHeights;
        state.counters["heights_with_blunder_not_found"] = disagree_blunder;
    }
    state.counters["dependent_read_us"] = DependentReadMicroseconds(count);
    state.counters["scipy_offset_removed_link_s"] = scipy[0].link_cpu;
    state.counters["scipy_raw_utm_link_s"] = scipy[1].link_cpu;
    state.counters["load_before"] = load_before;
    state.counters["load_after"] = Load();
}
BENCHMARK(Queries)->Arg(10000)->Arg(1000000)->Arg(3000000)->Iterations(1)->Unit(benchmark::kMillisecond);

enum shape
{
    regular,
    blunders,
    second_area,
    swath
};

// Soundings of that many in the shape, and the boxes (west, south, side) over which heights are asked.
soundings MakeShape(int shape, int count, std::vector<std::array<double, 3>>& areas)
{
    soundings made;
    const auto add = [&](const soundings& part, double east)
    {
        for (std::size_t i = 0; i < part.x.size(); ++i)
        {
            made.x.push_back(part.x[i] + east);
            made.y.push_back(part.y[i]);
            made.z.push_back(part.z[i]);
        }
        areas.push_back({500000.0 + east, 6500000.0, part.side});
    };
    switch (shape)
    {
    case blunders:
    {
        add(MakeSoundings(count - 100), 0.0);
        // Typed in degrees: longitude and latitude of a place near the survey's zone.
        for (int i = 0; i < 100; ++i)
        {
            made.x.push_back(4.0 + 0.01 * (i % 10) + 0.001 * i);
            made.y.push_back(52.0 + 0.01 * (i / 10) + 0.0007 * i);
            made.z.push_back(-20.0);
        }
        break;
    }
    case second_area:
        add(MakeSoundings(count / 2), 0.0);
        add(MakeSoundings(count - count / 2), 50000.0);
        break;
    case swath:
    {
        // Lines 10 m apart, a sounding every 10 cm along each, over a square.
        const int lines = std::max(2, static_cast<int>(std::lround(std::sqrt(count / 100.0))));
        const int along = count / lines;
        uint64_t state = 5;
        const auto next = [&]
        {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            return static_cast<double>(state >> 11) / 9007199254740992.0;
        };
        for (int l = 0; l < lines; ++l)
            for (int k = 0; k < along; ++k)
            {
                const double x = 10.0 * l + 0.5 * (next() - 0.5), y = 0.1 * k + 0.02 * (next() - 0.5);
                made.x.push_back(500000.0 + x);
                made.y.push_back(6500000.0 + y);
                made.z.push_back(-20.0 + 3.0 * std::sin(x / 150.0) * std::cos(y / 230.0));
            }
        areas.push_back({500000.0, 6500000.0, std::min(10.0 * (lines - 1), 0.1 * (along - 1))});
        break;
    }
    default:
        add(MakeSoundings(count), 0.0);
    }
    return made;
}

// The memory a link adds, its time and a height's beside scipy's, for a survey of that many soundings in
// each shape.
void Shapes(benchmark::State& state)
{
    const int shape = static_cast<int>(state.range(0));
    const int count = static_cast<int>(state.range(1));
    std::vector<std::array<double, 3>> areas;
    const soundings s = MakeShape(shape, count, areas);
    constexpr int kHeights = 10000;
    uint64_t seed = 9;
    const auto next = [&]
    {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(seed >> 11) / 9007199254740992.0;
    };
    std::vector<double> positions;
    for (int i = 0; i < kHeights; ++i)
    {
        const auto& area = areas[static_cast<std::size_t>(i) % areas.size()];
        positions.push_back(area[0] + area[2] * (0.02 + 0.96 * next()));
        positions.push_back(area[1] + area[2] * (0.02 + 0.96 * next()));
    }
    std::vector<double> theirs;
    const std::vector<scipy_heights> scipy = ScipyHeights(s, positions, theirs);
    if (scipy.size() != 2)
    {
        state.SkipWithError("scipy did not run (Debian python3-scipy)");
        return;
    }
    const double load_before = Load();
    for (auto _ : state)
    {
        project p;
        if (!AddArray(p, s))
        {
            state.SkipWithError("the points could not be added");
            return;
        }
        const std::size_t resident = ResidentBytes("VmRSS:");
        ResetPeak();
        int start = 0;
        double began = CpuSeconds();
        if (TM_DtmLink(p, 0, &start) != TM_OK)
        {
            state.SkipWithError("the points could not be linked");
            return;
        }
        const double link = CpuSeconds() - began;
        state.counters["link_added_mb"] = (static_cast<double>(ResidentBytes("VmRSS:")) - resident) / 1e6;
        state.counters["link_peak_added_mb"] =
            (static_cast<double>(ResidentBytes("VmHWM:")) - resident) / 1e6;
        state.counters["link_s"] = link;
        state.counters["scipy_offset_removed_link_s"] = scipy[0].link_cpu;
        state.counters["link_times_scipy_offset_removed"] = link / scipy[0].link_cpu;
        int found = 0, disagree = 0;
        double z = 0.0;
        TM_GetDtmElevation(p, start, positions[0], positions[1], nullptr, nullptr, nullptr, nullptr, &found,
                           &z);
        began = CpuSeconds();
        for (int i = 0; i < kHeights; ++i)
        {
            TM_GetDtmElevation(p, start, positions[2 * i], positions[2 * i + 1], nullptr, nullptr, nullptr,
                               nullptr, &found, &z);
            disagree += (found == 0) != std::isnan(theirs[static_cast<std::size_t>(i)]) ||
                        (found && std::abs(z - theirs[static_cast<std::size_t>(i)]) > 1e-6);
        }
        state.counters["height_us"] = 1e6 * (CpuSeconds() - began) / kHeights;
        state.counters["scipy_offset_removed_height_us"] = 1e6 * scipy[0].lookup_cpu / kHeights;
        state.counters["heights_unlike_scipy"] = disagree;
    }
    state.counters["load_before"] = load_before;
    state.counters["load_after"] = Load();
}
BENCHMARK(Shapes)
    ->ArgsProduct({{regular, blunders, second_area, swath}, {10000, 1000000, 3000000}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
} // namespace
