// vek_wkt_convert_jobs: runs vek_wkt_convert's whole program once a job, for the sweeps of the EPSG dataset,
// where a process a system pair would spend its time starting and reading the dataset.
//
// Reads one job a line from standard input, its fields separated by tabs: the file of points, the file for
// the answers, the file for the messages, then the program's arguments. Writes each job's exit code on a
// line of standard output once the job has ended. The dataset a job names with --epsg is read once, and kept
// open for the jobs after it, with what their set-ups read from it that no pair of systems changes.
#include "epsg/EpsgDatabase.h"
#include "geo2/coordmgr/initialisation/library_initialisation.h"
#include "geo2/items/models/grid_settings.h"
#include "tools/convert/WktConvertProgram.h"

#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

// A thousand runs in one process: with AddressSanitizer's default quarantine of 256 MB no freed block is
// used again for many runs, so each run pays for fresh pages, and the sweep takes twice as long. The
// trapped undefined behaviour is reported as in every program of the sanitizer build.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=16:handle_sigill=1";
}

namespace
{
std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', start))
    {
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    fields.push_back(line.substr(start));
    return fields;
}

// The value of the job's --epsg, empty without one.
std::string DatasetOf(const std::vector<std::string>& fields)
{
    for (size_t i = 3; i + 1 < fields.size(); ++i)
        if (fields[i] == "--epsg")
            return fields[i + 1];
    return {};
}

struct Kept
{
    std::unique_ptr<Vek::geo2::EpsgDatabase> dataset;
    Vek::transform::TransformationChoice::Memo memo;
};
using Datasets = std::map<std::string, Kept>;

int RunJob(std::vector<std::string>& fields, Datasets& datasets)
{
    const std::string path = DatasetOf(fields);
    if (!path.empty() && !datasets.contains(path))
        datasets[path].dataset = std::make_unique<Vek::geo2::EpsgDatabase>(path);
    Kept* kept = path.empty() ? nullptr : &datasets[path];
    const int input = open(fields[0].c_str(), O_RDONLY | O_CLOEXEC);
    const int output = open(fields[1].c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int messages = open(fields[2].c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    int code = 2;
    if (input >= 0 && output >= 0 && messages >= 0)
    {
        std::vector<char*> argv;
        static char program[] = "vek_wkt_convert";
        argv.push_back(program);
        for (size_t i = 3; i < fields.size(); ++i)
            argv.push_back(fields[i].data());
        argv.push_back(nullptr);
        const int saved = dup(STDERR_FILENO);
        dup2(messages, STDERR_FILENO);
        code = Vek::tools::RunWktConvert(static_cast<int>(argv.size() - 1), argv.data(), input, output,
                                         kept ? kept->dataset.get() : nullptr, kept ? &kept->memo : nullptr);
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    for (const int fd : {input, output, messages})
        if (fd >= 0)
            close(fd);
    return code;
}
} // namespace

int main()
{
    // Each job starts from the data folders a process starts with: a run adds its grid folder to them, which
    // must not stay for the jobs after it that name another one.
    Vek::geo2::geo2_initialize();
    const auto folders = Vek::geo2::current_grid_settings().data_roots;
    Datasets datasets;
    for (std::string line; std::getline(std::cin, line);)
    {
        Vek::geo2::current_grid_settings().data_roots = folders;
        std::vector<std::string> fields = Fields(line);
        const int code = fields.size() < 3 ? 2 : RunJob(fields, datasets);
        std::printf("%d\n", code);
        std::fflush(stdout);
    }
    return 0;
}
