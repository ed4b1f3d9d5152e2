// vek_datagram_sweep: the datagram sweep of the tests with any seeds for any time. Seeds follow one another
// from the first; each seed runs every keyword (or those named) at 250 datagrams a second and unpaced.
//
//   vek_datagram_sweep [--seed N] [--seconds S] [--failures DIR] [--test-size] [KEYWORD...]
//
// --test-size makes the small streams of the tests, so that a seed the tests name sends the same streams.
// Prints a line for every run that failed, with its seed, keyword, pace, what failed and the capture it
// sent, kept in DIR (default sweep-failures); a line for every seed; at the end the runs and failures.
// Exit code 1 when a run failed.
#include "testsupport/ArrivalStamps.h"
#include "testsupport/TempHive.h"
#include "tools/tests/sweep/DatagramSweep.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    using namespace Vek::tools::sweep;
    std::random_device device;
    uint64_t seed = (static_cast<uint64_t>(device()) << 32) | device();
    double seconds = 60;
    std::filesystem::path failures = "sweep-failures";
    std::vector<std::string> named;
    SweepSize size;
    for (int i = 1; i < argc; ++i)
    {
        const std::string word = argv[i];
        if ((word == "--seed" || word == "--seconds" || word == "--failures") && i + 1 < argc)
        {
            const std::string value = argv[++i];
            if (word == "--seed")
                seed = std::strtoull(value.c_str(), nullptr, 10);
            else if (word == "--seconds")
                seconds = std::strtod(value.c_str(), nullptr);
            else
                failures = value;
        }
        else if (word == "--test-size")
            size = kTestSize;
        else if (word.starts_with("-"))
        {
            std::fprintf(stderr,
                         "usage: vek_datagram_sweep [--seed N] [--seconds S] [--failures DIR] [--test-size] "
                         "[KEYWORD...]\n");
            return 2;
        }
        else
        {
            named.push_back(word);
        }
    }
    std::vector<SweepKeyword> keywords;
    for (const SweepKeyword& keyword : SweepKeywords())
        if (named.empty() || std::find(named.begin(), named.end(), keyword.keyword) != named.end())
            keywords.push_back(keyword);
    if (keywords.empty())
    {
        std::fprintf(stderr, "vek_datagram_sweep: no keyword of the driver is named\n");
        return 2;
    }
    std::filesystem::create_directories(failures);
    if (!Vek::TestSupport::keep_arrival_stamps_on())
    {
        std::fprintf(stderr, "vek_datagram_sweep: the kernel does not stamp the arrival of datagrams\n");
        return 1;
    }
    // The driver's registry and logs in a folder of the run's own.
    const Vek::TestSupport::TempHive hive;
    const Vek::TestSupport::ScopedEnvironment localData{"LOCALAPPDATA", hive.folder().path().string()};
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    uint64_t runs = 0, failed = 0;
    std::printf("first seed %llu\n", static_cast<unsigned long long>(seed));
    for (; std::chrono::steady_clock::now() < end; ++seed)
    {
        for (const SweepKeyword& keyword : keywords)
            for (const double rate : kSweepRates)
            {
                const SweepResult result = RunSweep(keyword, seed, rate, hive.folder().path(), size);
                ++runs;
                const std::filesystem::path capture = result.capture;
                std::error_code error;
                if (result.failures.empty())
                {
                    std::filesystem::remove(capture, error);
                    continue;
                }
                ++failed;
                // A run that failed before its stream was made has no capture.
                std::filesystem::path kept = "none";
                if (!capture.empty())
                {
                    kept = failures / capture.filename();
                    std::filesystem::copy_file(capture, kept,
                                               std::filesystem::copy_options::overwrite_existing, error);
                    std::filesystem::remove(capture, error);
                }
                std::printf("FAILED seed %llu %s %s: %zu datagrams, %zu messages, capture %s\n",
                            static_cast<unsigned long long>(seed), keyword.keyword.c_str(),
                            rate > 0 ? "paced" : "unpaced", result.datagrams, result.messages, kept.c_str());
                for (const std::string& failure : result.failures)
                    std::printf("  %s\n", failure.c_str());
            }
        std::printf("seed %llu done: %llu runs, %llu failed\n", static_cast<unsigned long long>(seed),
                    static_cast<unsigned long long>(runs), static_cast<unsigned long long>(failed));
        std::fflush(stdout);
    }
    std::printf("%llu runs, %llu failed\n", static_cast<unsigned long long>(runs),
                static_cast<unsigned long long>(failed));
    return failed == 0 ? 0 : 1;
}
