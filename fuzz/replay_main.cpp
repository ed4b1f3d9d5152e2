// Runs the fuzz target named first on the command line once over every file of the seed folders named
// after it, so that the ordinary test build replays every seed as a regression test. With --heap-bound
// BYTES first, it fails when an input leaves more than BYTES allocated beyond what the first left: a
// target that keeps state between inputs must keep it small.
#include "FuzzHeap.h"
#include "FuzzTargets.h"
#include "FuzzWays.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const char* const program = argv[0];
    long long heapBound = -1;
    if (argc >= 3 && std::string(argv[1]) == "--heap-bound")
    {
        heapBound = std::stoll(argv[2]);
        argc -= 2;
        argv += 2;
    }
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s [--heap-bound BYTES] TARGET SEED_FOLDER...\n", program);
        return 2;
    }
    const auto target = Vek::fuzz::targets.find(argv[1]);
    if (target == Vek::fuzz::targets.end())
    {
        std::fprintf(stderr, "%s: no such fuzz target; the targets are:\n", argv[1]);
        for (const auto& [name, entry] : Vek::fuzz::targets)
            std::fprintf(stderr, "  %.*s\n", static_cast<int>(name.size()), name.data());
        return 2;
    }
    std::vector<std::filesystem::path> seeds;
    for (int i = 2; i < argc; ++i)
    {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(argv[i], error))
        {
            if (entry.is_regular_file())
                seeds.push_back(entry.path());
        }
        if (error)
        {
            std::fprintf(stderr, "%s: %s\n", argv[i], error.message().c_str());
            return 2;
        }
    }
    if (seeds.empty())
    {
        std::fprintf(stderr, "no seeds found\n");
        return 2;
    }
    std::sort(seeds.begin(), seeds.end());
    Vek::fuzz::everyWay = true;
    size_t afterFirst = 0;
    long long mostAbove = 0;
    for (const auto& seed : seeds)
    {
        {
            std::ifstream file(seed, std::ios::binary);
            const std::vector<char> bytes{std::istreambuf_iterator<char>(file),
                                          std::istreambuf_iterator<char>()};
            std::printf("%s\n", seed.filename().c_str());
            std::fflush(stdout);
            target->second(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        }
        if (heapBound < 0)
            continue;
        const size_t allocated = Vek::fuzz::AllocatedBytes();
        if (&seed == &seeds.front())
            afterFirst = allocated;
        const long long above = static_cast<long long>(allocated) - static_cast<long long>(afterFirst);
        mostAbove = std::max(mostAbove, above);
        if (above > heapBound)
        {
            std::fprintf(stderr,
                         "%s left %lld bytes allocated beyond the %zu after the first input; at most %lld\n",
                         seed.filename().c_str(), above, afterFirst, heapBound);
            return 1;
        }
    }
    if (heapBound >= 0)
        std::printf("at most %lld bytes allocated beyond the %zu after the first input\n", mostAbove,
                    afterFirst);
    std::printf("%zu seeds replayed\n", seeds.size());
    return 0;
}
